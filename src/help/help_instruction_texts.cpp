#include "help/help_instruction_texts.h"

namespace {

struct TInstructionText {
    const char* mnemonic;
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
    {"F147", "Function 147: the stored form of a Kvx instruction, a function number and its operand lines."},
    {"F247", "Function 247: the stored form of a Kvx instruction that takes the second function set."},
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

} // namespace

std::string InstructionHelpText(const std::string& mnemonic, const std::string& description)
{
    for (const TInstructionText& row : kInstructionTexts) {
        if (mnemonic == row.mnemonic)
            return row.text;
    }
    return description.empty() ? mnemonic + "." : description + ".";
}
