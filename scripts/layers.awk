# The order of the layers of src/, shared by the checks over includes (scripts/check_includes) and
# over the symbols of the built objects (scripts/check_symbols). layer() names the layer of a
# path under src/; allowed(from, to) says whether code of the one may use code of the other.
function layer(path,   p) {
  p = path; sub(/^src\//, "", p)
  if (p ~ /^platform\//) return "platform"
  if (p ~ /^foundation\//) return "foundation"
  if (p ~ /^ladder\//) return "ladder"
  if (p ~ /^elements\/kvx\//) return "family:kvx:elements"
  if (p ~ /^elements\//) return "elements"
  if (p ~ /^plc\/[^\/]+$/) return "plc"
  if (p ~ /^plc\//) return "plc-inner"
  if (p ~ /^conversion\//) return "conversion"
  if (p ~ /^families\/[^\/]+$/) return "families"
  if (p ~ /^families\//) { split(p, part, "/"); return "family:" part[2] }
  if (p ~ /^dialogs\//) return "dialogs"
  if (p ~ /^help\//) return "help"
  if (p ~ /^editor\//) return "editor"
  if (p ~ /^app\// || p == "main.cpp") return "app"
  return "other"
}
# Layers in their order of dependency. The elements lie below the document that holds them: an
# element appends to its instruction list and looks tags up through the PLC base's interface,
# and knows nothing of the rung, the ladder or the tag table. A family is one rank, and a
# family sees only itself (and the Norvet series, from which the Lumivex and Dravon classes
# derive). norvet_series/ holds what the Norvet-series families share (the rule engine, the
# listing writer): it builds on the Norvet-series class, and those three families use it. The
# files at the top of families/ (the PLC factory) know every family.
function rank(l) {
  if (l == "platform") return 0
  if (l == "foundation") return 1
  if (l == "plc" || l == "plc-inner") return 2
  if (l == "elements") return 3
  if (l == "ladder") return 4
  if (l == "conversion") return 5
  if (l ~ /^family:/) return 6
  if (l == "families") return 7
  if (l == "dialogs" || l == "help") return 8
  if (l == "editor") return 9
  if (l == "app") return 10
  return -1
}
# The family a layer belongs to: "family:kvx" for the Kvx instructions' "family:kvx:elements".
function family(l) {
  sub(/:elements$/, "", l)
  return l
}
function allowed(from, to) {
  # A folder the table does not know has no place in the order yet: it is named below.
  if (from == "other" || to == "other") return 0
  if (from == to) return 1
  # The Kvx instructions (elements/kvx/) are the elements of one family: they build on the
  # elements and what lies below them, and their own family takes them for its own (not the
  # other way round: what both need of the line, such as its memory map, lies with them).
  if (from ~ /:elements$/) return rank(to) <= rank("elements") && to != "plc-inner"
  if (to ~ /:elements$/ && from ~ /^family:/) return from == family(to)
  if (from == "plc-inner" || to == "plc-inner") {
    # The link and monitor pieces of the PLC base belong to the PLC base, not to the
    # document model, which knows only the abstract classes at the top of plc/.
    if (from == "plc" || from == "plc-inner") return to == "plc" || to == "plc-inner" || rank(to) < 2
    if (to == "plc-inner") return rank(from) >= rank("conversion")
  }
  if (from == "plc") return rank(to) < 2
  if (from ~ /^family:/ && to ~ /^family:/) {
    if (to == "family:norvet_series")
      return from == "family:norvet" || from == "family:tesrin" || from == "family:sorbel"
    return (from == "family:tesrin" || from == "family:sorbel" || from == "family:norvet_series") &&
           to == "family:norvet"
  }
  return rank(to) < rank(from)
}
