/*
 * Turns an instruction's coil type, mnemonic and short description into one paragraph of help
 * text. Two constant tables hold the written texts, one keyed by coil type and one by mnemonic,
 * and a single lookup function tries them in that order, from the exact key to the broad one. An
 * instruction found in neither table still gets a sentence, made from its description or, failing
 * that, from its mnemonic. The tables are not changed at run time and the function keeps nothing
 * between calls, so its result depends on its three arguments alone and calls may come in any
 * order.
 */
#include "help/help_instruction_texts.h"

namespace {

// One row of the general table, which is searched after the table keyed by coil type. A text here
// therefore serves the instructions whose code has no row of its own, and editing it changes
// nothing for an instruction whose code is listed there. Some sentences stand in both tables word
// for word, for example the CVXTY row and the row of code 1135, or the IBMVN row and the row of
// code 1274, so a change of wording has to be made in both to keep them alike. The rows are in
// order of subject, not of spelling.
struct TInstructionText {
    // The key, compared whole and with case by the lookup. It has to be spelled exactly as callers
    // pass it, signs included: CMP<, CMP<= and CMP<> are three separate keys, as are CC= and CC>=.
    // If a key stood in two rows, the earlier row would answer and the later one would not be
    // reached. It must not be null, because comparing a std::string with a null pointer is
    // undefined.
    const char* mnemonic;
    // The finished paragraph, ending in its own period, since the lookup adds none to a table
    // text. A long text is written as several adjacent literals, which the compiler joins with
    // nothing between them, so the space at the end of each piece is needed or two words run
    // together. A comma between two pieces would start a third value, and the struct has no field
    // for it. Some texts lean on another entry: TMH, TMS and TML say "as TIM", SFRN says "as SFR"
    // and DTMH says "as DTIM", so rewording the entry they name changes what they say too.
    const char* text;
};

// Keyed by mnemonic: where two families share a mnemonic the instruction does the same there.
const TInstructionText kInstructionTexts[] = {
    {"A", "A normally open contact: it passes power while its bit (input, output, relay, timer or counter) is "
          "on. Its dialog takes a tag name or an allocation number."},
    {"B", "A normally closed contact: it passes power while its bit is off."},
    {"OUT", "An output coil: its bit follows the result of the rung, on while power reaches it."},
    {"OUTN", "An inverted output coil: its bit is on while power does not reach it."},
    {"SET", "Sets its bit when power reaches it; the bit stays on until a RST resets it."},
    {"RST", "Resets its bit when power reaches it."},
    {"SOT", "Single output: gives one scan's pulse on the rising edge of its input."},
    {"SOTU", "Single output up: one scan's pulse when its input turns on."},
    {"SOTD", "Single output down: one scan's pulse when its input turns off."},
    {"MCS", "Master control set: while its input is off, the outputs up to the next MCR are switched off."},
    {"MCR", "Master control reset: ends the area an MCS controls."},
    {"JMP", "Jump: while its input is on, the rungs up to the next JEND are skipped and their outputs hold."},
    {"JEND", "Jump end: ends the area a JMP skips."},
    {"END", "End of the program: the scan starts again at the first rung. Every program needs one."},
    {"NOP", "No operation: takes a step and does nothing."},
    {"TIM", "100 ms timer: counts down from its preset while its input is on; its contact turns on at zero. "
            "The number and the preset are edited in the timer dialog."},
    {"TMH", "10 ms timer: as TIM with a 10 ms step."},
    {"TMS", "1 ms timer: as TIM with a 1 ms step."},
    {"TML", "1 s timer: as TIM with a 1 s step."},
    {"CNT", "Up counter: counts pulses up to its preset; its contact turns on at the preset and the reset "
            "input clears it."},
    {"CDP", "Dual pulse counter: counts up on one input and down on the other, with a reset input."},
    {"CUD", "Up/down counter: counts its pulse input up or down as the direction input says."},
    {"SFR", "Forward shift register: shifts its bits one place on every pulse, the data input going into the "
            "first bit."},
    {"SFRN", "Reverse shift register: as SFR in the other direction."},
    {"CC=", "Counter comparison: on while the counter's current value equals the value given."},
    {"CC>=", "Counter comparison: on while the counter's current value is at least the value given."},
    {"DC=", "Data register comparison: on while the data register equals the value given."},
    {"DC>=", "Data register comparison: on while the data register is at least the value given."},
    {"TC=", "Timer comparison: on while the timer's current value equals the value given."},
    {"TC>=", "Timer comparison: on while the timer's current value is at least the value given."},
    {"MOV", "Move: copies the source into the destination while its input is on. With Repeat, a run of "
            "operands moves at once."},
    {"MOVN", "Move not: copies the inverted source into the destination."},
    {"IMOV", "Indirect move: moves between operands whose addresses are offset by the values of data "
             "registers."},
    {"IMOVN", "Indirect move not: as IMOV with the value inverted."},
    {"BMOV", "Block move: copies a block of consecutive operands."},
    {"NSET", "N data set: writes a list of values into consecutive operands."},
    {"NRS", "N data repeat set: writes one value into a run of consecutive operands."},
    {"IBMV", "Indirect bit move: moves one bit between addresses offset by data registers."},
    {"IBMVN", "Indirect bit move not: as IBMV with the bit inverted."},
    {"XCHG", "Exchange: swaps the values of its two operands."},
    {"CMP=", "Compare: turns its destination bit on while the two sources are equal."},
    {"CMP<>", "Compare: turns its destination bit on while the two sources differ."},
    {"CMP<", "Compare: turns its destination bit on while the first source is less than the second."},
    {"CMP>", "Compare: turns its destination bit on while the first source is greater than the second."},
    {"CMP<=", "Compare: turns its destination bit on while the first source is at most the second."},
    {"CMP>=", "Compare: turns its destination bit on while the first source is at least the second."},
    {"CMP2", "Double word compare: compares two double words."},
    {"ICMP>=", "Interval compare: on while a value lies between a lower and an upper limit."},
    {"ADD", "Addition: the sum of the two sources goes into the destination."},
    {"SUB", "Subtraction: the first source less the second goes into the destination."},
    {"MUL", "Multiplication: the product of the two sources goes into the destination."},
    {"DIV", "Division: the first source divided by the second goes into the destination."},
    {"INC", "Increment: adds one to its operand."},
    {"DEC", "Decrement: subtracts one from its operand."},
    {"NEG", "Negate: changes the sign of its operand."},
    {"ROOT", "Root: the square root of the source goes into the destination."},
    {"SUM", "Sum: a total over a run of operands, as its mode gives."},
    {"AVRG", "Average: the average of a value over a number of scans."},
    {"ANDW", "AND word: the bitwise AND of the two sources goes into the destination."},
    {"ORW", "OR word: the bitwise OR of the two sources goes into the destination."},
    {"XORW", "Exclusive OR word: the bitwise exclusive OR of the two sources goes into the destination."},
    {"SFTL", "Shift left: shifts the operand's bits left by the count given."},
    {"SFTR", "Shift right: shifts the operand's bits right by the count given."},
    {"ROTL", "Rotate left: rotates the operand's bits left by the count given."},
    {"ROTR", "Rotate right: rotates the operand's bits right by the count given."},
    {"ROTLC", "Rotate left with carry: rotates left through the carry bit."},
    {"ROTRC", "Rotate right with carry: rotates right through the carry bit."},
    {"BCDLS", "BCD left shift: shifts a BCD value left by a number of digits."},
    {"WSFT", "Word shift: shifts a run of words one place."},
    {"HTOB", "Hex to BCD: converts a binary value to BCD."},
    {"BTOH", "BCD to hex: converts a BCD value to binary."},
    {"HTOA", "Hex to ASCII: converts a value to hexadecimal characters."},
    {"ATOH", "ASCII to hex: converts hexadecimal characters to a value."},
    {"BTOA", "BCD to ASCII: converts a BCD value to characters."},
    {"ATOB", "ASCII to BCD: converts characters to a BCD value."},
    {"DTDV", "Data divide: splits a word into its two bytes."},
    {"DTCB", "Data combine: joins two bytes into a word."},
    {"ENCO", "Encode: the position of the first bit that is on, as a number."},
    {"DECO", "Decode: turns on the bit at the position a number gives."},
    {"BCNT", "Bit count: counts the bits that are on in a run of operands."},
    {"ALT", "Alternate output: its bit changes state on every rising edge of the input."},
    {"DISP", "Display: sends a value to a 7-segment display, as BCD or binary, with the latch and data "
             "outputs. A program holds at most 8."},
    {"DGRD", "Digital read: reads a digital switch into a data register. A program holds at most 16."},
    {"CDISP", "Character display: sends a list of texts and values to a character display."},
    {"TXD", "Transmit: sends a list of characters, values and a block check through a port."},
    {"RXD", "Receive: takes characters from a port into data registers as its list describes."},
    {"MACRO", "Macro: a communication sequence built from a transmit and receive list."},
    {"CMACRO", "Communication macro: reads or writes data of another device through a port, with its "
               "direction, start mode and repeat count."},
    {"LABEL", "Label: a place that LJMP and LCAL go to."},
    {"LJMP", "Label jump: continues the scan at the label given."},
    {"LCAL", "Label call: runs the rungs from the label up to LRET, then comes back."},
    {"LRET", "Label return: ends the part a LCAL called."},
    {"DJNZ", "Decrement jump non-zero: decrements a data register and jumps to the label while it is not "
             "zero."},
    {"WKCMP", "Week compare: on at the weekdays and time given."},
    {"WKTBL", "Week table: the table of days the week instructions use."},
    {"WKTIM", "Week timer: on between two times on the weekdays given."},
    {"XYFS", "XY convert format: a table of X and Y points that CVXTY and CVYTX interpolate."},
    {"CVXTY", "Convert X to Y: the Y value of an X value by the table of an XYFS."},
    {"CVYTX", "Convert Y to X: the X value of a Y value by the table of an XYFS."},
    {"PID", "PID control: a control loop with its settings in a block of data registers."},
    {"PULS", "Pulse output: sends pulses at the frequency set, through the output the mode gives."},
    {"PWM", "Pulse width modulation: an output whose on-time follows a value."},
    {"RAMP", "Ramp control: pulses that speed up and slow down as the settings give."},
    {"ZRN", "Zero return: drives an axis back to its home position."},
    {"DTIM", "Dual timer, 100 ms: an on and an off time, alternating while the input is on."},
    {"DTMH", "Dual timer, 10 ms: as DTIM with a 10 ms step."},
    {"DTMS", "Dual timer, 1 ms: as DTIM with a 1 ms step."},
    {"DTML", "Dual timer, 1 s: as DTIM with a 1 s step."},
    {"TTIM", "Teaching timer: measures how long its input stays on."},
    {"EI", "Enable interrupt: allows the interrupts its mask gives."},
    {"DI", "Disable interrupt: stops the interrupts its mask gives."},
    {"IOREF", "I/O refresh: reads or writes the inputs and outputs at once, not at the end of the scan."},
    {"CALR", "Calendar read: the date of the PLC's calendar into data registers."},
    {"CALW", "Calendar write: sets the PLC's calendar from data registers."},
    {"CLKR", "Clock read: the time of the PLC's clock into data registers."},
    {"CLKW", "Clock write: sets the PLC's clock from data registers."},
    {"ADJ", "Adjust: a correction of the PLC's calendar clock."},
    {"ANR0", "Analog read: the value of analog potentiometer 0."},
    {"ANR1", "Analog read: the value of analog potentiometer 1."},
    {"A/D", "Analog to digital conversion: reads an analog input with an 8- or 12-bit range."},
    {"HSC0", "High-speed counter, single-stage comparison: compares the count with one preset."},
    {"HSC1", "High-speed counter, multi-stage comparison: compares the count with a list of presets."},
    {"HSC2", "High-speed counter, pulse output control."},
    {"HSC3", "High-speed counter, gate control: counts while its gate input is on."},
    {"F147", "Function call: a Kvx instruction read back from the PLC or a code file that could not be "
             "told is kept as its function-call lines. The first F147 line carries the instruction's function "
             "number; each further F147 line carries one operand by its operand number."},
    {"F247", "Operand value: one operand of a Kvx instruction that is a constant or an F operand, on the "
             "line after the F147 marker of that operand. Its text is kept as it stands."},
    {"TJMP", "Tag jump: continues at the TAG of the number given."},
    {"TAG", "Tag: a place that TJMP and the tag calls go to."},
    {"STEP", "Step: a step of a step sequence that SPRUN runs."},
    {"RET", "Return: ends the part a tag call ran."},
    {"IRET", "Interrupt return: ends an interrupt routine."},
    {"WDTR", "Watchdog timer reset: restarts the scan's watchdog in a long scan."},
    {"FRA1U", "Four rules of arithmetic with data units: a formula of additions, subtractions, "
              "multiplications and divisions."},
    {"FRA2U", "Four rules of arithmetic #2: a formula with parentheses, one token per row of its dialog."},
    {"DFLTP", "Data file top: the start of a data file whose records the dialog edits page by page."},
    {"DFLBM", "Data file bottom: the end of a data file."},
};

// One row of the table that is searched first, where a mnemonic alone would not tell which
// instruction is meant. For example, code 1268 with the mnemonic PULS gets the text that names the
// settings in S1 and the outputs Q0000 and Q0001, while PULS with a code that has no row here gets
// the general sentence from the other table. The row holds no mnemonic, so the number is its one
// tie to an instruction, and the opening words of the text are what tells a reader which one it
// is.
struct TInstructionTextByCode {
    // The key, matched for equality against the coil type the caller passes. The numbers are
    // written out as literals, so they have to be kept in step by hand with the numbering callers
    // use. A code without a row raises no error: the lookup goes on to the mnemonic, and the
    // reader gets a more general text or the bare description. Each number should stand in one
    // row, because the first match answers. The rows are grouped by number of operands and by
    // kind, not sorted by number (1170 comes before 1169), so a search that relies on sorted keys
    // would miss some.
    unsigned int coilType;
    // Follows the same rules as the texts in the other table: complete sentences, a closing
    // period, and a space at the end of each piece of a split literal. It must be given in every
    // row, since a row with a number alone would leave this pointer null, and building the
    // returned std::string from null is undefined. Operand names such as drS/D, N-W or iorST are
    // part of the wording here, so a text fits its instruction as long as the operands go by those
    // names. Ranges quoted in a text, such as 0 to 255 for a tag number, are prose and are not
    // tied to any check in this code.
    const char* text;
};

// By coil type: the Kvx line's advanced instructions (whose mnemonics the older families use for
// other instructions too), the newer Lumivex instructions that reuse older mnemonics.
const TInstructionTextByCode kTextsByCode[] = {
    // No-operand instructions: complete with their function number; no dialog.
    {1138, "No operation: a step that does nothing. It has no operands and no dialog."},
    {1139, "BCD to binary: converts a BCD value to binary. It is complete with its function number: no "
           "operands, no dialog."},
    {1140, "Binary to BCD: converts a binary value to BCD. It is complete with its function number: no "
           "operands, no dialog."},
    {1185, "Return: ends the part that a tag call (ITCAL, BRGSB) ran. It stands on a rung of its own, never "
           "after a contact; no operands."},
    {1201, "Interrupt return: ends an interrupt routine. It stands on a rung of its own, never after a "
           "contact; no operands."},
    {1205, "Watchdog timer reset: restarts the PLC's watchdog timer within a long scan. No operands."},
    {1217, "User interrupt pause: holds the user interrupts back. No operands."},
    {1266, "Clock adjust: adjusts the PLC's clock. No operands and no dialog."},
    // One-operand instructions of the J group.
    {1141, "Compare: compares with its operand S, a constant 0 to 9999 or an operand."},
    {1142, "Add with carry: adds its operand S, with the carry. The dialog's Type buttons switch between "
           "the four arithmetic instructions with carry and borrow."},
    {1143, "Subtract with borrow: subtracts its operand S, with the borrow."},
    {1144, "Multiplication: multiplies by its operand S."},
    {1145, "Division: divides by its operand S."},
    {1146, "Data shift: shifts the data register given as drS/D."},
    {1147, "BCD shift: shifts a BCD value by its operand S."},
    {1148, "Load D0: loads the value of its operand into data register D0."},
    {1149, "Load D0, byte data: loads the byte value of its operand into data register D0."},
    {1150, "Load D0, indirect: loads into data register D0 the value its operand (a timer, counter, data "
           "register or H register) points to."},
    {1151, "Load D1: loads the value of its operand into data register D1."},
    {1152, "Load D1, byte data: loads the byte value of its operand into data register D1."},
    {1153, "Increment: adds one to the data register given as drS/D."},
    {1154, "Decrement: subtracts one from the data register given as drS/D."},
    {1155, "Store D0: stores the value of data register D0 into its operand D."},
    {1156, "Store D0, byte data: stores the low byte of data register D0 into its operand D."},
    {1157, "Store D0, indirect: stores the value of data register D0 where its operand (a timer, counter, "
           "data register or H register) points."},
    {1158, "Store D1: stores the value of data register D1 into its operand D."},
    {1159, "Store D1, byte data: stores the low byte of data register D1 into its operand D."},
    {1160, "Data display: shows data through the outputs or internal relays from its operand on. A program "
           "holds at most 8 JDISP instructions; the dialog refuses a ninth."},
    {1181, "Word right rotation with carry: rotates its operand's word right through the carry."},
    {1182, "Word left rotation with carry: rotates its operand's word left through the carry."},
    {1186, "Indirect tag jump: jumps to the TAG whose number its operand gives (0 to 255)."},
    {1187, "Indirect tag call: runs the part from the TAG whose number its operand gives up to its RET, then "
           "comes back."},
    {1190, "Step run: runs the steps of a step sequence; its first entry is the sequence's number (0 to 9), "
           "its operand the data register of the step."},
    {1191, "Step jump: jumps to the step its operand gives (0 to 499)."},
    {1195, "First-in execution: puts its operand into the first-in, first-out data that FIFOF set up; its "
           "first entry is the data format (0 to 9)."},
    {1196, "First-out execution: takes the oldest value out of the first-in, first-out data that FIFOF set up "
           "into its operand D; its first entry is the data format (0 to 9)."},
    {1202, "User internal clock interrupt jump: jumps to the TAG its operand gives on each interrupt of the "
           "internal clock."},
    {1204, "Soft wait: waits as long as its operand S gives."},
    {1234, "User-defined communication mode: sets the port's user-defined communication mode from the "
           "inputs or internal relays from its operand on."},
    {1262, "Clock set: sets the PLC's clock from the data registers from drS on."},
    {1263, "Clock read: reads the PLC's clock into the data registers from drD on."},
    // Two-operand instructions.
    {1164, "Word addition: adds the source S to the destination D. The Type buttons switch between the four "
           "word arithmetic instructions."},
    {1166, "Word subtraction: subtracts the source S from the destination D."},
    {1168, "Word multiplication: multiplies by the source S into the destination etcD."},
    {1170, "Word division: divides by the source S into the destination etcD."},
    {1169, "10,000 multiplication: multiplies in the 10,000 number range (values up to 9999 per word)."},
    {1171, "10,000 division: divides in the 10,000 number range (values up to 9999 per word)."},
    {1176, "Word move: copies the word S into D."},
    {1221, "Timer/counter preset value load: copies the preset value of the timer or counter t/cSV into D."},
    {1222, "Timer/counter current value store: writes S into the current value of the timer or counter "
           "t/cCV."},
    {1259, "Decrement jump non-zero: subtracts one from the data register drS/D and jumps to the TAG given "
           "while the result is not zero."},
    {1199, "Bit indirect load: a contact that reads the bit S1 points to, offset by S2. It starts or joins a "
           "logic line like a contact (LOD, AND or OR), not at the right rail."},
    {1200, "Bit indirect store: writes the rung's result to the bit D1 points to, offset by D2."},
    {1245, "Data register bit set/reset: sets or resets bit N-th of the data register drD with the rung's "
           "result."},
    {1246, "Data register bit read: a contact that reads bit N-th of the data register drS; it starts or "
           "joins a logic line like a contact."},
    {1237, "User interrupt execute time measure: measures how long the user interrupts run, in the mode "
           "given, into the data register drD."},
    {1215, "User program read- and write-protection: protects the user program with the password code in "
           "drPTC; cCANC (0 to 3999) cancels it."},
    {1218, "High-speed interrupt input read: reads the inputs of module cMDL (1 to 7) at once into ior."},
    {1219, "High-speed interrupt output write: writes ior to the outputs of module cMDL (1 to 7) at once."},
    {1207, "Convert X to Y: the Y value for the X value S by the table of the XYFS with the same instruction "
           "number (0 to 9), into the destination."},
    {1208, "Convert Y to X: the X value for the Y value S by the table of the XYFS with the same instruction "
           "number (0 to 9), into D."},
    {1213, "Serial communication operand write-protect: keeps the operands S1 to S2 from being written over "
           "the serial line; the first entry chooses the block (0 to 3)."},
    // Three-operand instructions.
    {1161, "Word greater than or equal to: turns its output or internal relay oir on while S1 is at least "
           "S2. The Type buttons switch between WGE, WLE and WEQ."},
    {1162, "Word less than or equal to: turns its output or internal relay oir on while S1 is at most S2."},
    {1163, "Word equal to: turns its output or internal relay oir on while S1 equals S2."},
    {1165, "10,000 addition, three operands: D = S1 + S2 in the 10,000 number range."},
    {1167, "10,000 subtraction, three operands: D = S1 - S2 in the 10,000 number range."},
    {1172, "Word AND, three operands: D = S1 AND S2, bit by bit."},
    {1173, "Word OR, three operands: D = S1 OR S2, bit by bit."},
    {1174, "Word exclusive OR, three operands: D = S1 XOR S2, bit by bit."},
    {1177, "Word block move: copies N-W words from eceS on to D on."},
    {1179, "Word N repeat set: writes S into N-W words from D on."},
    {1223, "Byte move with TRS mode: moves bytes from S to D in the transfer mode TMODE."},
    {1180, "Convert N bits to number: turns the N-b bits (1 to 255) from oir on into a number in D."},
    {1238, "Bit set/reset: sets or resets (S/R) the bits from oirDT to oirDB."},
    {1239, "Bit NOT: writes the inverted bits from iorST to iorSB into the bits from oirDT on."},
    {1240, "Bit move: copies the bits from iorST to iorSB into the bits from oirDT on."},
    {1244, "Bit set counter: counts the bits that are on from iorST to iorSB into D."},
    {1197, "Word S1/D2 indirect move: moves a word where S1 and D1 may be indirect (#) operands, offset by "
           "D2."},
    {1198, "Word S2/D1 indirect move: moves a word where S1 and D1 may be indirect (#) operands, offset by "
           "S2."},
    {1203, "High-speed 10 ms timer: counts in 10 ms steps up to S with its current value in the H register "
           "D and its contact oir. While the ladder is monitored the box is filled when the timer's bit is "
           "on."},
    {1183, "Print/display format: sets up printing or display through the outputs or relays oir1 and oir2, "
           "with cH; its first entry is the data format (0 to 9)."},
    {1235, "Serial TX format: sets up sending on port cPORT (0 to 7) with the start data register ST.DR and "
           "the output or relay oir; the first entry is a number 0 to 9."},
    {1194, "First-in, first-out format: sets up first-in, first-out data of cND/R values in cNR registers from "
           "drD on; its first entry is the data format (0 to 9). FIEX and FOEX put values in and take them "
           "out."},
    {1264, "Clock comparison format: sets up a clock comparison with cdrN and cdrP and the data registers "
           "from drT on."},
    // Four-operand instructions.
    {1175, "Word comparison: compares S1 with the limits S2 and S3 and sets the outputs or relays from oir "
           "on."},
    {1220, "T3 to double word: combines S1, S2 and S3 into a double word in D."},
    {1241, "Bit AND: the AND of the bits from iorST to iorSB with the bits from the second iorST, into the "
           "bits from oirDT on."},
    {1242, "Bit OR: the OR of the bits from iorST to iorSB with the bits from the second iorST, into the bits "
           "from oirDT on."},
    {1243, "Bit exclusive OR: the XOR of the bits from iorST to iorSB with the bits from the second iorST, "
           "into the bits from oirDT on."},
    {1231, "Drum sequencer execute: runs the drum sequence set up by DSQFT with the data register dr, the "
           "inhibit bit iorIH, the forced-step bit iorFS and MODE (0 or 1); its first entry is the data "
           "format (0 to 9)."},
    {1265, "Clock comparison: compares the PLC's clock with cdrN and cdrP and the data registers from drT "
           "on, and sets the output or relay oir."},
    // Five- to eight-operand instructions.
    {1211, "Four rules of arithmetic #1 with data units: D = S1 OPN S2 in the data unit Dunit, OPN (3 to 7) "
           "choosing the operation."},
    {1227, "Data file to operand: copies records of the data file DFLNO (from record H.R, NR of them) into D, "
           "as MODE gives."},
    {1228, "Convert data type: converts S of the data unit Dunit, with the signs SIGN, into D."},
    {1224, "N data search: searches the data DATA in the data registers from S.TOP to S.BTM in the data unit "
           "Dunit and puts where it was found into drD."},
    {1226, "N data add: adds up the data registers from S.TOP to S.BTM in the data unit Dunit into drD, with "
           "the sign SIGN."},
    {1214, "Remote I/O: exchanges cN-B inputs (from iir) and cN-B outputs (from oir) with terminal cTERM (1 "
           "to 8) of module cMDL (1 to 7)."},
    {1229, "Key matrix: reads a key matrix through the outputs from oir (N-b of them, 1 to 16) and the inputs "
           "from iir (N-b, 1 to 16) into the bits from oir on; MODE is 0 or 1. Its first entry is the data "
           "format (0 to 9)."},
    {1255, "Network word read: reads N-W words from RMOPR of the station on route cNROT through port cPORT (1 "
           "to 7) into LCOPR; ST.DR is its status data register."},
    {1256, "Network word write: writes N-W words from LCOPR to RMOPR of the station on route cNROT through "
           "port cPORT (1 to 7); ST.DR is its status data register."},
    {1257, "Network bit read: reads N-b bits from RMOPR of the station on route cNROT through port cPORT (1 to "
           "7) into LCOPR; ST.DR is its status data register."},
    {1258, "Network bit write: writes N-b bits from LCOPR to RMOPR of the station on route cNROT through port "
           "cPORT (1 to 7); ST.DR is its status data register."},
    {1225, "Data replace: replaces REPND by REPLD in the data registers from R.TOP to R.BTM in the data unit "
           "Dunit, the count going into drD. Its second entry must be the constant 999."},
    {1247, "Annunciator format: sets up an annunciator of N-b points from the inputs iir to the outputs oir, "
           "with the alarm input iirAL, the lamp output oirLP and the data register dr; its first entry is the "
           "data format (0 to 9). ANNEX runs it."},
    {1232, "Serial RX format: sets up receiving on port cPORT (0 to 7) with the data register ST.DR, the "
           "output or relay oir and the settings MAXSD, MINSD, ENDDL, drD and DNLMT. SRXEX receives through "
           "it."},
    {1230, "Drum sequencer format: sets up a drum sequence (MAX.S steps) on the data files DFLNO, the inputs "
           "from iir and the outputs from oir, with drAOT, ceATS and ceOTS; its first entry is the data format "
           "(0 to 9). DSQEX runs it."},
    // Tag and step instructions: one number in the first entry.
    {1249, "Tag jump: continues the scan at the TAG with the number given (0 to 255). The Type buttons switch "
           "between TJMP and TAG."},
    {1250, "Tag: the place a TJMP, ITJMP, ITCAL, BRGTO or BRGSB of its number (0 to 255) goes to. It stands "
           "on a rung of its own, never after a contact."},
    {1251, "Step: a step of a step sequence, with its number (0 to 499)."},
    {1192, "Step force: forces the step sequence with the number given (0 to 9) on."},
    {1193, "Step inhibit: holds the step sequence with the number given (0 to 9)."},
    {1248, "Annunciator execute: runs the annunciator that ANNFT set up, the number given (0 to 9)."},
    // Instructions whose list of operands the dialog makes longer.
    {1206, "XY convert format: a table of 2 to 32 X/Y points (cNBLK) under an instruction number (0 to 29) "
           "that CVXTY and CVYTX of the same number interpolate. X values are 0 to 9999, Y values -9999 to "
           "9999; the dialog shows the points as a table and a graph."},
    {1178, "Word N set: writes the N values S1 to SN (cN-W, 1 to 255) into the words from D on. The dialog "
           "scrolls the values and keeps D in its last row."},
    {1184, "Print/display command: prints or displays cNBLK blocks (0 to 255), each a pair K and S; its first "
           "entry is the data format (0 to 9)."},
    {1188, "Branch go to: jumps to the tag of the list TAG1 to TAGn (cNBLK of them) that the value of S "
           "chooses."},
    {1189, "Branch go sub: calls the tag of the list TAG1 to TAGn (cNBLK of them) that the value of S chooses, "
           "and comes back at its RET."},
    {1212, "Four rules of arithmetic #2 with data units: assigns a formula to D, one token per row of its "
           "dialog (operands, +, -, *, /, parentheses), cN counting the tokens. The program keeps the formula "
           "as typed and writes it to the PLC in postfix order."},
    {1216, "User external clock interrupt jump: for each of its cNBLK blocks (1 to 7), jumps to TAG on the "
           "external clock interrupt of module cMDL (1 to 7)."},
    {1233, "Serial RX execute: receives through the format set up by SRXFT into drS, with the output or relay "
           "oir and cNBLK blocks of a K value and a data register each."},
    {1236, "Serial TX execute: sends cNBLK blocks (1 to 255) of a K value and an operand each through the "
           "format set up by STXFT; its first entry is the data format (0 to 9)."},
    {1209, "Data file top: opens the data file cDFN, a block of constant records carried in the program "
           "(cN-W words). Its records are edited in the data-file editor and written as DATA lines. It stands "
           "on a rung of its own."},
    {1210, "Data file bottom: closes the data file that DFLTP opened; it carries the same word count cN-W. It "
           "stands on a rung of its own and has no dialog."},
    // The Dravon and Lumivex instructions whose mnemonics the Kvx line uses too.
    {1131, "Decrement jump non-zero: decrements the data register S1 and jumps to the label S2 while it is "
           "not zero."},
    {1134, "XY convert format: a table of X and Y points that CVXTY and CVYTX of the same number interpolate."},
    {1135, "Convert X to Y: the Y value of an X value by the table of an XYFS."},
    {1136, "Convert Y to X: the X value of a Y value by the table of an XYFS."},
    {1268, "Pulse output: sends pulses at the frequency the settings in S1 give, through output 1 (Q0000) or "
           "2 (Q0001), with the status bits from D1 on."},
    {1269, "Pulse width modulation: an output (1 or 2) whose on-time follows the settings in S1, with the "
           "status bits from D1 on."},
    {1270, "Ramp control: pulses that speed up and slow down as the settings in S1 give, with the status bits "
           "from D1 on."},
    {1273, "Indirect bit move: moves one bit between addresses offset by data registers, with Repeat for a "
           "run of bits."},
    {1274, "Indirect bit move not: as IBMV with the bit inverted."},
    {1286, "BCD left shift: shifts the BCD double word S1 left by S2 digits."},
};

} // namespace

// Picks the text by the first of three steps that succeeds: a row for the coil type, a row for the
// mnemonic, then a sentence built from the description. With code 1249 and TJMP the first step
// answers, with the text that gives the range 0 to 255; with TJMP and a code that has no row, the
// second step gives the shorter sentence. The result is a new string that the caller owns, and it
// is not empty even for empty arguments. No HTML escaping is done here: a mnemonic or description
// holding < or > comes back with those characters as they are.
std::string InstructionHelpText(unsigned int coilType, const std::string& mnemonic, const std::string& description)
{
    // This search has to come before the one by mnemonic. If the two were swapped, a mnemonic
    // listed in the general table would answer at once, and an instruction that shares it would
    // get the general wording in place of its own. A plain walk through the rows is enough, as the
    // table is small and unsorted.
    for (const TInstructionTextByCode& row : kTextsByCode) {
        // A match on the number settles the matter: the mnemonic and description are not looked
        // at, even if they are empty or disagree with the row. Both sides are unsigned int, so the
        // comparison involves no sign conversion.
        if (row.coilType == coilType)
            return row.text;
    }
    // Reached when no row has the coil type. From here on the number plays no part, so all
    // instructions that share a mnemonic and have no row by code get the same text. That is why a
    // row belongs in this table when its sentence holds for each of them, and in the table by coil
    // type when it holds for one alone.
    for (const TInstructionText& row : kInstructionTexts) {
        // The std::string operator compares the characters, not the pointers, and the whole length
        // must agree. CMP< therefore does not stop at the CMP<= row or the other way round, and
        // the order of such rows does not matter. A mnemonic in lower case or with a trailing
        // space finds nothing and goes on to the fallback.
        if (mnemonic == row.mnemonic)
            return row.text;
    }
    // The fallback, so that an instruction without a written text still has something to show. The
    // description "Sample text" gives "Sample text.", an empty description with the mnemonic ABC
    // gives "ABC.", and two empty strings give a lone period. The period is added without looking
    // at the last character, so a description is expected to come without one. The additions bind
    // before the conditional, so each branch is a complete string of its own. An instruction that
    // shows just its description in the help is one that has no row in either table.
    return description.empty() ? mnemonic + "." : description + ".";
}
