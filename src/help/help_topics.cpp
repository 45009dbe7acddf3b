/*
 * Holds the fixed texts of the general help topics and hands them out as one read-only list. Each
 * row joins a topic number, a title and a short body, and the rows cover conversion errors,
 * dialogs, communication failures and monitor windows. There is no search or formatting here: a
 * caller gets the whole table through the one public function and picks or walks the rows itself.
 * The table sits in an unnamed namespace, so that function is the only way to reach it by name
 * from another source file. Nothing changes after start-up, so no order of calls matters.
 */
#include "help/help_topics.h"

namespace {

// Rows stand in ascending order of number, each number once, with gaps: 14 is followed by 19.
// Nothing here enforces that, so a new row has to be placed and checked by hand. The array takes
// its size from its rows, so no count needs updating. A body split over several literals is joined
// by the compiler with nothing between the pieces, which is why each piece but the last ends in a
// space: without it "a click " and "takes" would run together. The comma after the title matters
// for the same reason, since without it title and body would merge into one string.
const THelpTopic kTopics[] = {
    {13, "PLC error details",
     "Explains the error words the PLC reports, in the family's own texts. Clear resets the PLC's error status."},
    {14, "Conversion errors",
     "The error window lists every error and warning of the last conversion by rung, line and column; a click "
     "takes the cursor to the place. Entries without a topic of their own open this page."},
    {19, "Not properly connected at the top",
     "A vertical line or a wide element whose top meets nothing: draw the line on to the element or rail it "
     "should join."},
    {20, "Not properly connected at the bottom",
     "A vertical line or a tall element whose bottom meets nothing: shorten the line or connect its end."},
    {21, "Not properly connected on the left",
     "An input that no element or vertical line reaches. Every element not on the left rail needs a line or an "
     "element ending where its input starts."},
    {22, "Not properly connected on the right",
     "An output that must go on (to a coil or another element) ends in an empty cell. Draw the line on to the "
     "right rail or the next element."},
    {26, "Short circuit ending at an element",
     "A line reaches an element's output from its input side, so the element is bridged. Remove the line that "
     "runs past the element."},
    {27, "Short circuit starting after an element",
     "A branch leaves behind an element and rejoins before it. Redraw the branch so it encloses whole elements."},
    {28, "Short circuit in the area of an element",
     "Lines cross the cells of a wide element. Move the lines out of the element's area."},
    {29, "Short circuit bypassing elements",
     "A line connects two points that elements already connect, so those elements never decide the result."},
    {30, "Rails shorted",
     "A line connects the left rail to an output without any condition. Put a contact in the path or remove the "
     "line."},
    {31, "Illegal branch",
     "The branches of the rung cannot be written as an instruction list: a branch must open and close in one "
     "column and hold whole elements."},
    {32, "Not followed by an output",
     "A condition ends without a coil or an output instruction. End every path at an output next to the right "
     "rail."},
    {33, "Not preceded by a load",
     "An output or a series element starts a path without a condition. Start the path at the left rail with a "
     "contact or draw it from one."},
    {34, "Not a load instruction",
     "An element in the first column must be one that starts a path (a contact or a comparison contact)."},
    {35, "Cannot follow a load",
     "This instruction must stand on its own path (for example END or a jump) and cannot follow a contact."},
    {36, "No output in the output area",
     "The column next to the right rail holds an element that is not an output. Outputs go to the last column."},
    {44, "Same output in several OUT instructions",
     "Two OUT or OUTN instructions write the same output: only the last one decides its state in a scan. This "
     "is a warning; the program still converts."},
    {45, "Same internal relay in several OUT instructions",
     "Two OUT or OUTN instructions write the same internal relay: only the last one decides its state. This is "
     "a warning; the program still converts."},
    {77, "Instruction not valid for this PLC",
     "The element's instruction is not in the PLC model's instruction list. Replace it, or choose a model that "
     "has it in PLC Selection."},
    {90, "Print preview",
     "Shows the pages of the ladder print scaled to the screen, one or two at a time. Page Up and Page Down turn "
     "the pages, Esc closes, Print prints from here."},
    {92, "Upload program",
     "Reads the program of the PLC (or of the program loader) into \"upload.cod\" and opens it as a new window. "
     "Save asks for a name first."},
    {100, "Find",
     "Looks for a tag name, an allocation number (also where it is written as its tag) or a tag comment, towards "
     "either end of the program from the cursor."},
    {104, "Rung comment",
     "Edits the comments rung by rung; the arrows or a rung number step between rungs. Each changed comment is "
     "one step for Undo."},
    {105, "Tag Name Editor",
     "Lists the program's tags with their allocation numbers, comments and used marks, filtered by operand type "
     "and use. Renaming a tag renames it in every operand of the program."},
    {108, "Ladder preferences",
     "Changes how the ladder is drawn: rung comments, tag names or allocation numbers, mnemonics, coil size, "
     "line width, comment lines, the font and Fix Columns. OK keeps the choice for new programs."},
    {109, "PLC selection",
     "Chooses the PLC model of the program. Configure sets a Norvet's or Halvic's units, a Lumivex's I/O points "
     "and a Pellic's expansion module."},
    {110, "Hardware settings",
     "Sets the base and expansion units or the expansion module of the PLC; they are saved with the program."},
    {111, "Function area settings",
     "Edits the PLC's function area on its pages. Leaving a field checks it; OK checks every field in use and "
     "stores nothing until all pass. Default shows the model's defaults, List writes the \".FAS\" listing."},
    {112, "Communications",
     "Sets a COM port's baud rate, data bits, parity, stop bits and network, and the port and device number of "
     "the program's PLC. Default puts the family's factory settings back."},
    {117, "PLC status",
     "While a port monitors, shows the PLC's run state, changed presets, error words, calendar, protection, "
     "scan times, type, firmware and device number. Its buttons start and stop the PLC and clear errors."},
    {118, "Direct monitor",
     "Shows five operands of the running PLC, each in its own display type; values follow the PLC on every "
     "tick."},
    {119, "Point write",
     "Writes the value typed beside an operand when Enter is pressed; a value its type cannot hold is refused "
     "with the type's range."},
    {120, "Program download",
     "Sends the converted program (the code file) to the PLC or the program loader, stopping monitoring of the "
     "port first. A failure leaves the PLC's program and the code file as they were."},
    {121, "Communication status",
     "Shows the state of the data link of the PLC on the preferred port."},
    {127, "Unable to open the COM port",
     "The serial port could not be opened. Check the port's \"Device\" key in the settings file and that no "
     "other program uses it."},
    {129, "Not enough memory",
     "The program is larger than the PLC model's program memory. Shorten the program or choose a larger model."},
    {130, "PLC not responding",
     "The PLC did not answer in time. Check the cable, the port settings and the device number."},
    {135, "Transmission garbled",
     "A reply arrived damaged (a block check that does not match). The transfer is stopped and counted as a "
     "communication error; try again."},
    {136, "Code file error",
     "The code file could not be read or is damaged. Convert the program again before the download."},
    {143, "Error writing file",
     "A file could not be written; the previous file stays as it was. Check the folder's free space and rights."},
    {146, "Program protection password",
     "Removes or sets the PLC's program protection with a password; protecting asks for it twice."},
    {148, "Select the connected PLC",
     "Asks which PLC is connected before an upload; the default PLC is chosen."},
    {149, "Link map",
     "On a one-to-N port, asks each device number in turn and marks those that answer."},
    {150, "Communication errors",
     "The error counters of the preferred port: line errors, link failures and the PLC's negative replies by "
     "code. Clear sets them back to 0."},
    {301, "Cover page",
     "Keeps five texts (program name and number, date, author, memo) in a \".PCV\" file beside the program and "
     "prints them on a page of their own."},
    {800, "Direct set/reset",
     "Sets and resets five bits of the running PLC by button and shows their states."},
    {801, "Batch monitor",
     "Pages through consecutive operands of one type with their values; Change writes a value to a run of words "
     "or sets and resets a run of bits."},
    {802, "Communication macro",
     "Sets the port, direction, start mode and repeat count of the communication macro."},
};

} // namespace

// The array converts to a span that takes its length from the array's type, so added or removed
// rows show up without a change here. The span is only a pointer and a count: no row is copied,
// and because the table has static storage the view stays valid after the call and may be kept.
// The elements are const, so callers cannot alter a text through it. A position is not a topic
// number: element 0 is topic 13 and element 13 is topic 33, so a lookup must compare the number
// field and be ready for one with no row, such as 15.
std::span<const THelpTopic> GeneralHelpTopics() { return kTopics; }
