/*
 * Fills the "%s" places of a string-table text with arguments and adds finished conversion
 * messages to a rung's error list.
 */
#include "conversion/conversion_errors.h"

#include "foundation/resource_strings.h"
#include "ladder/error_list.h"

std::string ConversionText(TConversionText text, std::initializer_list<std::string> arguments)
{
    const std::string format = LoadResString(text);
    std::string result;
    auto next = arguments.begin();
    for (std::string::size_type i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // With too few arguments the surplus "%s" is dropped from the text; arguments left
            // over are ignored.
            if (next != arguments.end())
                result += *next++;
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}

void AddConversionError(CErrorList* errors, uint16_t rungIndex, TWinPoint position, int code,
                        const std::string& text)
{
    if (errors == nullptr)
        return;
    errors->AddError(rungIndex, position, code, text);
}
