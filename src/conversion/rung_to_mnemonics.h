#pragma once
// Converting one rung's grid to its instruction list, and the list to the PLC's machine code.
class CLadder;
class CPlc;
class CRung;
class CSymbolTable;

// The rung's grid converted to a new instruction list: the wiring is checked, short circuits
// are rejected, the grid is reduced to a series/parallel tree and the list is written from it.
// Every problem goes to the rung's error list. True when the rung converted; a rung that holds
// only its rails converts to nothing, its old list and errors dropped. On false the rung has no
// instruction list. The symbol table is not used.
bool ConvertLadderToMnemonics(CRung& rung, CSymbolTable* symbols);

// The rung's instruction list turned into machine code by the PLC, in place. When the PLC
// cannot encode a line, the rung gets an error entry naming it and the answer is false (the
// code of that rung is incomplete and must not be used). A rung without a list answers true.
bool ConvertRungToMachineCode(CRung& rung, CPlc& plc, CSymbolTable* symbols, CLadder* ladder);
