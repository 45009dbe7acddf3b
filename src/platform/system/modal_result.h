#pragma once
// The answers of modal forms and message boxes. One set of values, shared by the message-box
// service and the forms layer, so a form and a box can be compared against the same constants.

using TModalResult = int;

enum : TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};
