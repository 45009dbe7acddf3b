#pragma once
// What a failed exchange is reported with: the text of the lowest error counter of the port that
// grew since `before` (counter 8, which counts every request sent, and counter 9 not considered;
// the NG-reply counter passed over when the counter of its code follows), or "Unknown Communication Error" when none grew.
#include <string>
#include <vector>

class CPlcNetwork;

std::string CommunicationFailureText(const std::vector<int>& before, const CPlcNetwork* network);
