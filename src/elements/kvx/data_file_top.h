#pragma once
// The DFLTP instruction's own lines: the function head, the data file number and the word count,
// then its byte data as DATA lines that carry their code bytes themselves (the code conversion
// leaves them as they are), and the byte data taken back when the instruction is rebuilt.
class CMnemonicList;
class CRungElement;

void AppendDataFileTopMnemonics(const CRungElement& top, CMnemonicList* list);
// The byte data the parser read from the DATA lines into the F147 element, into the DFLTP.
void TakeDataFileBytes(const CRungElement& f147, CRungElement& top);
