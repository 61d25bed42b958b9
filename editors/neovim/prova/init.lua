-- Neovim, headless, as an author's editor: the client configured by
-- ../scenario.lua against the `scenario` named by $SCENARIO, on the service
-- source given on the command line. It waits for the first diagnostics, moves
-- a signal onto the cell of a station, waits for the error that causes, asks
-- for a hover on the moved position, applies the error's quick fix and
-- formats the buffer. What it received goes to the JSON
-- file $SCENARIO_ESITO; a failed expectation is written to standard error and
-- ends Neovim with status 1.
local function fallisce(messaggio)
  io.stderr:write("FAIL: " .. tostring(messaggio) .. "\n")
  vim.cmd("cquit 1")
end

local qui = vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":p:h")
local caricato, configurazione = pcall(dofile, qui .. "/../scenario.lua")
if not caricato then return fallisce(configurazione) end
configurazione.setup({ cmd = { os.getenv("SCENARIO"), "lsp" } })

local pubblicazioni = {} -- uri -> how many publishDiagnostics came for it
local pubblica = vim.lsp.handlers["textDocument/publishDiagnostics"]
vim.lsp.handlers["textDocument/publishDiagnostics"] = function(err, result, ctx, config)
  pubblicazioni[result.uri] = (pubblicazioni[result.uri] or 0) + 1
  return pubblica(err, result, ctx, config)
end

local function verifica(condizione, ...)
  if not condizione then error(string.format(...), 0) end
end

local function attendi(ms, condizione, che_cosa)
  verifica(vim.wait(ms, condizione, 20), "no %s within %d ms", che_cosa, ms)
end

-- The first number field of a line, after the keyword: 0-based start and end.
local function posizione_in(riga)
  local inizio, fine = riga:find("%d+")
  return inizio - 1, fine
end

local function hover(buf, riga, colonna)
  local risposte = vim.lsp.buf_request_sync(buf, "textDocument/hover", {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = riga, character = colonna },
  }, 10000)
  verifica(risposte, "no answer to a hover on line %d", riga + 1)
  for _, r in pairs(risposte) do
    if r.result and r.result.contents then return r.result.contents.value or "" end
  end
  error(string.format("an empty hover on line %d", riga + 1), 0)
end

local function prova()
  local buf = vim.api.nvim_get_current_buf()
  local uri = vim.uri_from_bufnr(buf)
  local esito = {}
  attendi(15000, function() return (pubblicazioni[uri] or 0) > 0 end, "diagnostics for " .. uri)
  esito.prima = vim.diagnostic.get(buf)
  verifica(#esito.prima == 0, "the example has %d diagnostics before the edit", #esito.prima)

  -- SAN CATALDO, a centred station of 300 m at 6600 m, holds cell 135: the
  -- cell a signal at 6700 m lands on (6700 / 50 + 1). The signal moved there
  -- is the one before it, at 5600 m.
  local righe = vim.api.nvim_buf_get_lines(buf, 0, -1, true)
  local stazione, segnale
  for i, r in ipairs(righe) do
    if r:match("^stazione,%s*6600,.*SAN CATALDO") then stazione = i - 1 end
    if r:match("^segnale,%s*5600,") then segnale = i - 1 end
  end
  verifica(stazione and segnale, "no SAN CATALDO at 6600 m or no signal at 5600 m")
  local nuova, cella = "6700", 135

  local p0, p1 = posizione_in(righe[segnale + 1])
  local n = pubblicazioni[uri]
  vim.api.nvim_buf_set_text(buf, segnale, p0, segnale, p1, { nuova })
  attendi(15000, function() return pubblicazioni[uri] > n and #vim.diagnostic.get(buf) > 0 end,
    "diagnostics after the edit")
  esito.dopo = vim.diagnostic.get(buf)
  esito.hover = hover(buf, segnale, p0)
  local f = assert(io.open(os.getenv("SCENARIO_ESITO"), "w"))
  f:write(vim.fn.json_encode(esito))
  f:close()

  -- Error 16 on the signal; the home signal now past SAN CATALDO also leaves
  -- the station without one, which the checks tell as a warning of its own.
  local d
  for _, e in ipairs(esito.dopo) do
    if e.code == 16 then d = e end
  end
  verifica(d, "no error 16 among the %d diagnostics after the edit", #esito.dopo)
  verifica(d.severity == vim.diagnostic.severity.ERROR,
    "error 16 has severity %s: %s", d.severity, d.message)
  for _, e in ipairs(esito.dopo) do
    verifica(e == d or e.severity ~= vim.diagnostic.severity.ERROR,
      "an error besides error 16: %s", e.message)
  end
  verifica(d.lnum == segnale and d.col == p0 and d.end_col == p0 + #nuova,
    "error 16 on line %d columns %d to %d, not on the signal's position (line %d, %d to %d)",
    d.lnum + 1, d.col, d.end_col, segnale + 1, p0, p0 + #nuova)
  verifica(d.message:find("a signal stands on a cell that already holds a feature", 1, true),
    "error 16 says: %s", d.message)
  local nota = (d.user_data.lsp.relatedInformation or {})[1]
  verifica(nota and nota.location.range.start.line == stazione
    and nota.message:find("cell " .. cella, 1, true),
    "error 16 has no note on the station's line %d naming cell %d", stazione + 1, cella)
  for _, atteso in ipairs({ "**segnale**", "`posizione` (m)", "where the signal stands" }) do
    verifica(esito.hover:find(atteso, 1, true), "the hover on the moved signal has no %q:\n%s",
      atteso, esito.hover)
  end

  -- The quick fix of error 16, as the client gets it for the diagnostic
  -- under the cursor: the preferred one moves the signal to the nearest free
  -- cell before the station's, 6650 m, and the error goes.
  local azioni = vim.lsp.buf_request_sync(buf, "textDocument/codeAction", {
    textDocument = { uri = uri },
    range = { start = { line = segnale, character = p0 }, ["end"] = { line = segnale, character = p0 } },
    context = { diagnostics = { d.user_data.lsp } },
  }, 10000)
  verifica(azioni, "no answer to codeAction on line %d", segnale + 1)
  local scelta
  for _, r in pairs(azioni) do
    for _, a in ipairs(r.result or {}) do
      if a.kind == "quickfix" and a.isPreferred then scelta = a end
    end
  end
  verifica(scelta and scelta.edit, "no preferred quick fix for error 16")
  verifica(scelta.diagnostics and scelta.diagnostics[1].code == 16,
    "the quick fix is not tied to error 16: %s", vim.inspect(scelta.diagnostics))
  n = pubblicazioni[uri]
  vim.lsp.util.apply_workspace_edit(scelta.edit, "utf-16")
  local corretta = vim.api.nvim_buf_get_lines(buf, segnale, segnale + 1, true)[1]
  verifica(corretta == righe[segnale + 1]:gsub("5600", "6650", 1),
    "the quick fix %q left the signal's line as %q", scelta.title, corretta)
  attendi(15000, function() return pubblicazioni[uri] > n end, "diagnostics after the quick fix")
  for _, e in ipairs(vim.diagnostic.get(buf)) do
    verifica(e.code ~= 16, "error 16 is still there after the quick fix: %s", e.message)
  end

  -- Formatting: a line squeezed together gets its columns back, and the
  -- clock's numbers, parted by blanks alone in the example, their commas.
  local sabbia, orologio
  for i, r in ipairs(righe) do
    if r:match("^sabbia,") then sabbia = i - 1 end
    if r:match("^orologio,") then orologio = i - 1 end
  end
  vim.api.nvim_buf_set_lines(buf, sabbia, sabbia + 1, true, { "sabbia,120" })
  vim.wait(500) -- the change reaches the server before the request
  vim.lsp.buf.formatting_sync(nil, 10000)
  local dopo = vim.api.nvim_buf_get_lines(buf, 0, -1, true)
  verifica(#dopo == #righe, "formatting left %d lines of %d", #dopo, #righe)
  verifica(dopo[sabbia + 1] == "sabbia,    120", "formatting left %q", dopo[sabbia + 1])
  verifica(dopo[orologio + 1] == "orologio,    10, 31, 0", "formatting left %q", dopo[orologio + 1])
  verifica(dopo[segnale + 1] == corretta, "formatting changed the signal's line to %q",
    dopo[segnale + 1])
end

vim.api.nvim_create_autocmd("VimEnter", {
  once = true,
  callback = function()
    vim.schedule(function()
      local ok, messaggio = pcall(prova)
      if ok then
        vim.cmd("qall!")
      else
        fallisce(messaggio)
      end
    end)
  end,
})
