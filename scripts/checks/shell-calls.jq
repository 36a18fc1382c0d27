# shell-calls.jq -- the commands a shell script calls, from `shfmt --to-json`'s syntax tree:
# "call<TAB>COMMAND<TAB>LINE<TAB>sure|maybe" for each, and "script<TAB>JSON-STRING<TAB>LINE"
# for a script given to "bash -c" (scripts/checks/packages.sh parses it in turn).
# A word as the command sees it when it is plain text; "Q" when quotes or
# expansions make it up (a command named by a variable, a quoted argument).
def word: if (.Parts | length) == 1 and .Parts[0].Type == "Lit" then .Parts[0].Value else "Q" end;
# The text of a quoted word, for a script given to "bash -c" or "sh -c".
def text:
  if .Type == "Lit" then .Value | gsub("\\\\(?<c>[\"$`\\\\])"; .c)
  elif .Type == "SglQuoted" then .Value
  elif .Type == "DblQuoted" then [.Parts[]? | text] | join("")
  elif .Type == "ParamExp" then "$" + .Param.Value
  else "X" end;
# The words without what only runs the command after them.
def strip:
  if length == 0 then .
  elif .[0] | IN("exec", "nice", "nohup", "time", "sudo", "command", "xargs") then .[1:] | strip
  elif .[0] == "timeout" then .[1:] | until(length == 0 or (.[0] | startswith("-") | not); .[1:]) | .[1:] | strip
  elif .[0] == "env" then .[1:]
    | until(length == 0 or ((.[0] | startswith("-")) or (.[0] | contains("=")) | not);
            if .[0] == "-u" then .[2:] else .[1:] end)
    | strip
  else . end;
# "COMMAND<TAB>CERTAINTY" of a call's words.
def commands:
  strip as $w
  | if ($w | length) == 0 or ($w[0] | startswith("-")) then empty    # "command -v NAME" asks, it does not run
    elif $w[0] == "Q" then                                           # a command named by a variable
      if ($w | length) > 1 and ($w[1] | test("^[A-Za-z][\\w.+-]*$")) then [$w[1], "maybe"] else empty end
    elif $w[0] == "qm_need_commands" then $w[1:][] | select(test("^[\\w.+-]+$")) | [., "sure"]
    else
      (if ($w[0] | test("^[\\w.+-]+$")) and ($w[0] | test("^[0-9]+$") | not) then [$w[0], "sure"] else empty end),
      # Functions of the checks that run the command they are given:
      # qm_expect WHAT COMMAND..., qm_start NAME DIR COMMAND...
      (if $w[0] == "qm_expect" then $w[2:] | commands elif $w[0] == "qm_start" then $w[3:] | commands else empty end)
    end;
.. | objects | select(.Type == "CallExpr" and (.Args | length) > 0)
| .Pos.Line as $line | .Args as $args
| ([$args[] | word] | commands | "call\t\(.[0])\t\($line)\t\(.[1])"),
  # "bash -c 'SCRIPT'": the script's text, for its own calls.
  (range(0; ($args | length) - 1) | select(($args[.] | word) == "-c") | $args[. + 1]
   | select(.Parts[0].Type | IN("SglQuoted", "DblQuoted"))
   | "script\t\([.Parts[] | text] | join("") | @json)\t\($line)")
