#pragma once
// Modal results, until the system layer's own header is present.
enum TModalResultValue { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
