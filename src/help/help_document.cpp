/*
 * Builds the HTML help pages from the program's own PLC classes, elements and dialogs, and saves
 * them. The models are created and grouped by help file; for every group the operand checks are
 * probed, the instructions gathered and one page written. Dialogs are opened through the headless
 * backend, read and cancelled, so the pages show the captions a user would see. The family pages
 * append their instructions to a shared index list, so the main page, which sorts and prints that
 * list, has to be built after them.
 */
#include "help/help_document.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "families/plc_factory.h"
#include "elements/element_edit_dialog.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"
#include "foundation/resource_strings.h"
#include "help/help_instruction_texts.h"
#include "help/help_operands.h"
#include "help/help_topics.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "platform/ui/headless_backend.h"
#include "platform/system/file.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/help_launch.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

// Every model the PLC selection offers, by display name; a Lumivex model is the family's class
// with the model byte set.
struct THelpModelRow {
    // String table id of the display name, which is also the name the PLC is created by.
    int nameId;
    unsigned char lumivexType;   // 0: not a Lumivex model
};

// The order here is the order of the pages and of the models on them. The six rows with id 702
// create the same class and differ only in the type byte set afterwards.
const THelpModelRow kHelpModelRows[] = {
    {195, 0}, {196, 0}, {17, 0},
    {702, CTesrin::Lumivex10}, {702, CTesrin::Lumivex16}, {702, CTesrin::Lumivex20Tr},
    {702, CTesrin::Lumivex20Ry}, {702, CTesrin::Lumivex24}, {702, CTesrin::Lumivex40},
    {199, 0}, {205, 0}, {207, 0}, {201, 0}, {203, 0}, {193, 0},
};

// What each help document is called on its page, by the base name of its help file.
struct THelpGroupTitle {
    const char* base;
    const char* title;
    const char* about;
};

// Looked up by exact, case-sensitive comparison with the help file's base name. A base without a
// row still gets a page, titled with the base itself and with no description.
const THelpGroupTitle kHelpGroupTitles[] = {
    {"norvet", "Norvet", "The Norvet PLC of the Norvet series: 18-byte function area, 7 data bits on the line."},
    {"halvic", "Halvic", "The Halvic PLC of the Norvet series, with base and expansion units set in PLC Selection."},
    {"Dravon", "Dravon", "The Dravon controllers: 16-bit instruction words, a 768-byte function area and "
                         "code files of whole 2000-byte blocks."},
    {"Lumivex", "Lumivex", "The six Lumivex models: each checks instructions and operands against its own "
                           "memory; a running PLC takes changed rungs (Program Part Download)."},
    {"JorvanA", "Kvx line: Tamsel, Jorvan (QXA) and (QXB)",
     "The smaller Kvx models: 8K code images, the line's 2-byte code and its echoing protocol."},
    {"JorvanC", "Kvx line: Jorvan (QXC) and (QXD)",
     "The larger Kvx models, with single-operand block commands and forcing of inputs, outputs and relays."},
    {"pellic", "Kvx line: Pellic", "The Pellic with its expansion module; 2K code images."},
};

using TOperandRanges = THelpOperandRanges;

// The ranges and the probe are empty until FamilyPage fills them, and CollectInstructions uses the
// probe without testing it. The probe is made from the PLC and the ranges, and being declared last
// it is destroyed before them.
struct THelpModel {
    std::string name;
    std::unique_ptr<CPlc> plc;
    unsigned char lumivexType = 0;
    TOperandRanges ranges;
    std::unique_ptr<THelpOperandProbe> probe;
};

struct THelpGroup {
    std::string base;
    std::vector<THelpModel> models;
};

std::string Html(const std::string& text)
{
    std::string out;
    // The loop variable is unsigned on purpose: byte 0xE9 has to become the reference number 233,
    // where a signed char would give -23 and also pass the test for ASCII below.
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Texts are Windows-1252 bytes; the page is UTF-8.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += "&#" + std::to_string(c) + ";";
            }
        }
    }
    return out;
}

std::string GroupTitle(const std::string& base)
{
    for (const THelpGroupTitle& row : kHelpGroupTitles) {
        if (base == row.base)
            return row.title;
    }
    return base;
}

std::string GroupAbout(const std::string& base)
{
    for (const THelpGroupTitle& row : kHelpGroupTitles) {
        if (base == row.base)
            return row.about;
    }
    return {};
}

std::vector<THelpGroup> MakeGroups()
{
    std::vector<THelpGroup> groups;
    for (const THelpModelRow& row : kHelpModelRows) {
        THelpModel model;
        model.plc = CreatePlcByName(LoadResString(row.nameId));
        // A name the factory does not know drops its row, so the page lists fewer models and the
        // build goes on.
        if (!model.plc)
            continue;
        if (row.lumivexType != 0) {
            // The type byte is set before anything else is asked of the PLC. The name comes from
            // the byte as well, because later steps tell models apart by name and these rows were
            // all created from the same one.
            model.plc->SetPLCExtensionType(row.lumivexType);
            model.lumivexType = row.lumivexType;
            model.name = LumivexModel(row.lumivexType).Name();
        } else {
            model.name = model.plc->GetPlcName();
        }
        const std::string base = HelpDocumentBaseName(model.plc->GetHelpFileName());
        auto it = std::find_if(groups.begin(), groups.end(), [&](const THelpGroup& g) { return g.base == base; });
        if (it == groups.end()) {
            groups.push_back({base, {}});
            // push_back may have moved the groups to new storage, so the iterator is taken again.
            it = groups.end() - 1;
        }
        // Moving the model hands over the pointer and leaves the CPlc object at its address.
        it->models.push_back(std::move(model));
    }
    return groups;
}

std::string DataTypesText(unsigned char types)
{
    // These two values are compared as a whole before the bits are looked at; the remaining values
    // may combine several types, so Word with Long gives "W (word), L (long)".
    if (types == ValidDataType::None || types == 0)
        return "none";
    if (types == ValidDataType::ElementOwn)
        return "set by the instruction";
    static const struct {
        unsigned char bit;
        const char* name;
    } kTypes[] = {{ValidDataType::Word, "W (word)"},
                  {ValidDataType::Integer, "I (integer)"},
                  {ValidDataType::DoubleWord, "D (double word)"},
                  {ValidDataType::Long, "L (long)"}};
    std::string text;
    for (const auto& t : kTypes) {
        if (types & t.bit)
            text += (text.empty() ? "" : ", ") + std::string(t.name);
    }
    return text.empty() ? "none" : text;
}

// The numbers a model accepts after an operand letter, as runs ("0-7, 10-17").
std::string RunsText(const std::vector<std::pair<int, int>>& runs)
{
    std::string text;
    // At most six runs are written out and the rest is summed up. Eight runs 0-7, 10-17 and so on
    // to 70-77 show the first six, then "up to 77 (64 numbers in 8 runs)".
    const std::size_t shown = std::min<std::size_t>(runs.size(), 6);
    for (std::size_t i = 0; i < shown; ++i) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(runs[i].first);
        // The dash is an HTML entity, so the result is finished markup: passing it through Html
        // would show the entity's letters on the page.
        if (runs[i].second != runs[i].first)
            text += "&ndash;" + std::to_string(runs[i].second);
    }
    if (runs.size() > shown) {
        int count = 0;
        for (const auto& r : runs)
            count += r.second - r.first + 1;
        text += ", &hellip; up to " + std::to_string(runs.back().second) + " (" + std::to_string(count) +
                " numbers in " + std::to_string(runs.size()) + " runs)";
    }
    return text;
}

// Asks the model's own operand check which allocation numbers it takes, letter by letter. A
// letter is looked at closely only when it takes something in the first hundred numbers or at
// the start of some hundred, as every area of every family does.
TOperandRanges ProbeOperandRanges(CPlc& plc)
{
    constexpr int kHighestProbed = 9999;
    TOperandRanges ranges;
    // Builds the operand text the way a user types it, letter then number without leading zeros,
    // such as "X5".
    const auto valid = [&plc](char letter, int n) {
        return plc.IsAllocationNumberValid(std::string(1, letter) + std::to_string(n));
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        bool used = false;
        for (int n = 0; n < 100 && !used; ++n)
            used = valid(letter, n);
        // The number after each hundred is tried too, for an area that starts at 1: a letter
        // taking just 201 to 263 is found by 201. A letter that takes nothing costs 298 checks
        // here in place of the 10000 of the full scan.
        for (int n = 100; n <= kHighestProbed && !used; n += 100)
            used = valid(letter, n) || valid(letter, n + 1);
        if (!used)
            continue;
        std::vector<std::pair<int, int>> runs;
        for (int n = 0; n <= kHighestProbed; ++n) {
            if (!valid(letter, n))
                continue;
            // The numbers come in rising order, so only the last run can grow. After 0 to 7 the
            // next accepted number 10 finds 7 where 9 is needed and opens a new run.
            if (!runs.empty() && runs.back().second == n - 1)
                runs.back().second = n;
            else
                runs.emplace_back(n, n);
        }
        if (!runs.empty())
            ranges[letter] = std::move(runs);
    }
    return ranges;
}

// One instruction as the documents show it: its rows in the group's coil tables, its operands as
// its element lays them out, what each model accepts in them, and its dialog as it opens for it.
struct THelpInstruction {
    // The mnemonic and the coil type together identify an entry; the same mnemonic with another
    // coil type is an entry of its own.
    std::string mnemonic;
    unsigned int coilType = 0;
    int helpContext = 0;
    std::string description;
    unsigned char dataTypes = 0;
    // Names in the order of the group's models, without repeats and never empty once collected.
    // The first one is the model the dialog is opened for.
    std::vector<std::string> models;
    THelpOperandLayout operands;
    // Per operand entry (in layout order): the text each model's check gives, by model.
    std::vector<std::vector<std::pair<std::string, std::string>>> accepts;
    std::string functionNumber;   // a Kvx instruction's function call
    bool formatAdded = false;     // its format entry is added to the function number
    // The name the dialog is registered under, empty when the element asks for none. It serves for
    // lookups and anchors, while the caption below is what the reader sees.
    std::string dialog;
    std::string dialogCaption;
    std::vector<std::string> dialogFields;
};

// The captions a dialog shows: its labels, boxes, choices and buttons that are in sight.
void CollectCaptions(const TComponent& component, std::vector<std::string>& fields)
{
    // Walks the component tree depth first and appends to the same list throughout, so captions
    // keep the order of the components and a repeated one is listed once.
    for (int i = 0; i < component.ComponentCount(); ++i) {
        const TComponent* child = component.Components(i);
        if (!child)
            continue;
        const auto* control = dynamic_cast<const TControl*>(child);
        bool shown = control != nullptr;
        // A control is in sight only if it and each parent above it are visible. A form passes
        // whatever its own flag says, so that flag cannot hide the whole dialog.
        for (const TControl* c = control; c && shown; c = c->Parent())
            shown = c->Visible() || dynamic_cast<const TForm*>(c) != nullptr;
        // Leaving here also skips everything the hidden control owns. A component that is no
        // control has no visibility and is still searched for children.
        if (control && !shown)
            continue;
        const bool labelled = dynamic_cast<const TLabel*>(child) || dynamic_cast<const TGroupBox*>(child) ||
                              dynamic_cast<const TCheckBox*>(child) || dynamic_cast<const TRadioButton*>(child) ||
                              dynamic_cast<const TButton*>(child) || dynamic_cast<const TTabSheet*>(child) ||
                              dynamic_cast<const TSpeedButton*>(child);
        if (control && labelled) {
            std::string caption;
            for (char c : control->Caption()) {
                // Drops the accelerator mark, and the loop below the trailing colon and blanks:
                // "&Preset: " becomes "Preset".
                if (c != '&')
                    caption += c;
            }
            while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
                caption.pop_back();
            // A caption that is still the control's name is one the dialog never filled.
            if (!caption.empty() && caption != child->Name() &&
                std::find(fields.begin(), fields.end(), caption) == fields.end())
                fields.push_back(caption);
        }
        CollectCaptions(*child, fields);
    }
}

// Opens the element's dialog on a program of the model, as a double click does, reads what it
// shows for this instruction and cancels it.
void DescribeDialog(THelpInstruction& entry, const CRungElement& element, const THelpModel& model)
{
    // The ladder has to outlive the active model declared after it, because it takes over the PLC
    // that object refers to. Locals are destroyed in reverse order, so the active model goes
    // first.
    CLadder ladder;
    // A second PLC of the same kind is created because the ladder takes ownership; the group's own
    // one is still needed for the other instructions and the page.
    std::unique_ptr<CPlc> plc = CreatePlcByName(model.plc->GetPlcName());
    if (!plc)
        return;
    if (model.lumivexType != 0)
        plc->SetPLCExtensionType(model.lumivexType);
    const THelpActiveModel active(*plc);
    ladder.SetPlc(std::move(plc));
    // The dialog gets an element of its own to edit, so the caller's, which is described
    // afterwards, stays as it was.
    std::unique_ptr<CRungElement> edited = MakeRungElement(static_cast<int>(entry.coilType), TWinPoint(0, 0));
    if (!edited)
        return;
    *edited = element;
    // Tested before a script is queued, so that leaving here has nothing to clean up.
    if (!IsElementEditDialogRegistered(entry.dialog))
        return;
    bool shown = false;
    // Counted before the new script is added; a higher count at the end means that script was not
    // taken.
    const int pending = Headless().PendingModalScripts();
    // The script runs while the form is open, which is the moment its captions and visibility are
    // set for this instruction. Cancel as the result closes the form without accepting anything.
    Headless().ExpectModal(std::string(), [&](TForm& form) {
        shown = true;
        entry.dialogCaption = form.Caption();
        CollectCaptions(form, entry.dialogFields);
        form.SetModalResult(mrCancel);
    });
    uint16_t coilType = static_cast<uint16_t>(entry.coilType);
    try {
        edited->EditRungElement(nullptr, ladder.GetSymbolTable(), &ladder, coilType);
    } catch (const std::exception&) {
        // A dialog that fails costs its own field list and not the whole build. A caption read
        // before the failure is kept and still serves as the title.
        entry.dialogFields.clear();
    }
    if (!shown)
        entry.dialogFields.clear();
    // A dialog that failed before it opened leaves its script waiting: nothing else may take it.
    if (Headless().PendingModalScripts() > pending)
        Headless().Reset();
}

// Works in two passes. The first merges the coil tables of all models into one list, so that each
// entry knows its full set of models; the second makes an element per entry and describes its
// dialog and operands. The models' probes must exist before the call.
std::vector<THelpInstruction> CollectInstructions(THelpGroup& group)
{
    std::vector<THelpInstruction> list;
    for (THelpModel& model : group.models) {
        CPlc& plc = *model.plc;
        // The PLC itself remembers where the walk stands, so no other walk over the same PLC may
        // start inside this loop. An empty name ends it.
        for (std::string name = plc.GetFirstCoilName(); !name.empty(); name = plc.GetNextCoilName()) {
            const unsigned int coilType = plc.CoilIdFromCoilName(name);
            auto it = std::find_if(list.begin(), list.end(), [&](const THelpInstruction& i) {
                return i.mnemonic == name && i.coilType == coilType;
            });
            if (it == list.end()) {
                THelpInstruction entry;
                entry.mnemonic = name;
                entry.coilType = coilType;
                // These facts are taken from the first model that has the instruction; later
                // models only add their names.
                entry.helpContext = plc.GetHelpId(coilType);
                entry.description = plc.GetCoilDescription(coilType);
                entry.dataTypes = plc.GetValidDataType(coilType);
                list.push_back(std::move(entry));
                it = list.end() - 1;
            }
            if (std::find(it->models.begin(), it->models.end(), model.name) == it->models.end())
                it->models.push_back(model.name);
        }
    }
    for (THelpInstruction& entry : list) {
        std::unique_ptr<CRungElement> element = MakeRungElement(static_cast<int>(entry.coilType), TWinPoint(0, 0));
        // Without an element the entry keeps what the coil table gave it, and the page shows it
        // with no operands and no dialog.
        if (!element)
            continue;
        if (entry.description.empty())
            entry.description = element->GetCoilDescription();
        // The dialog the element asks for, told without showing it, then shown for the entry's
        // first model.
        {
            // The probe has to be gone before DescribeDialog runs, since that makes the same
            // EditRungElement call and wants the dialog to open. The braces around this step end
            // its life in time.
            TElementEditDialogProbe probe;
            uint16_t coilType = static_cast<uint16_t>(entry.coilType);
            element->EditRungElement(nullptr, nullptr, nullptr, coilType);
            if (!probe.Requested().empty())
                entry.dialog = probe.Requested().front();
        }
        if (!entry.dialog.empty()) {
            for (const THelpModel& model : group.models) {
                if (model.name == entry.models.front()) {
                    DescribeDialog(entry, *element, model);
                    break;
                }
            }
        }
        // The entries as the dialog fills them, under the labels its rows show.
        const std::unique_ptr<CRungElement> filled = HelpDialogElement(*element, entry.dialogFields);
        // No filled element means the plain one is described. Both live until the end of this
        // round, so the reference stays valid.
        const CRungElement& described = filled ? *filled : *element;
        entry.operands = HelpOperandLayout(described);
        for (const THelpOperand& operand : entry.operands.entries) {
            std::vector<std::pair<std::string, std::string>> byModel;
            // A setting is not an operand the model can check, so no model is asked.
            if (operand.setting.empty()) {
                for (THelpModel& model : group.models) {
                    if (std::find(entry.models.begin(), entry.models.end(), model.name) != entry.models.end())
                        byModel.emplace_back(model.name, model.probe->Accepts(described, operand.index));
                }
            }
            // Pushed for settings too, as an empty list: WriteOperands reads the answers by the
            // position of the operand, and a gap would shift all that follow.
            entry.accepts.push_back(std::move(byModel));
        }
        // For other elements the number stays empty, and the page leaves out the row that shows
        // it.
        if (const auto* kvx = dynamic_cast<const CKVXAdvancedInstruction*>(element.get())) {
            entry.functionNumber = kvx->GetFunctionNumber();
            entry.formatAdded = kvx->HasFormatOperand();
        }
    }
    return list;
}

std::string DialogAnchor(const std::string& name) { return "dialog-" + name; }

// The title bar of the instruction's dialog as it opens for it.
std::string DialogTitle(const THelpInstruction& entry)
{
    return entry.dialogCaption.empty() ? entry.mnemonic : entry.dialogCaption;
}

// Every place of a page also carries a named anchor at the start of its first text: the program's
// help window finds places by those (an anchor with no text after it in its block is lost).
std::string WithNamedAnchors(const std::string& html)
{
    // Copies the page tag by tag in one pass and adds a name wherever a tag has an id. A heading
    // with the id "models" is followed by an empty anchor named "models"; text and other tags go
    // through unchanged.
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    std::string pending;   // a section's name, for the heading that follows it
    std::size_t from = 0;
    while (from < html.size()) {
        const std::size_t open = html.find('<', from);
        // A less-than sign is taken for the start of a tag wherever it stands, so texts must have
        // gone through Html before they reach the body.
        if (open == std::string::npos) {
            out.append(html, from, std::string::npos);
            break;
        }
        const std::size_t close = html.find('>', open);
        if (close == std::string::npos) {
            out.append(html, from, std::string::npos);
            break;
        }
        out.append(html, from, open - from);
        const std::string tag = html.substr(open, close - open + 1);
        const std::size_t idAt = tag.find(" id=\"");
        // The searched text is 5 characters long, so the value starts at idAt + 5 and its length
        // is the position of the closing quote less that start.
        const std::string id = idAt == std::string::npos
                                   ? std::string()
                                   : tag.substr(idAt + 5, tag.find('"', idAt + 5) - idAt - 5);
        // The tag is written anew with the id and the name alone. Other attributes would be lost,
        // so an anchor that carries an id must not be a link as well.
        if (!id.empty() && tag.rfind("<a ", 0) == 0) {
            out += "<a id=\"" + id + "\" name=\"" + id + "\">";
        } else if (!id.empty() && tag.rfind("<section", 0) == 0) {
            // Directly after a section tag there is no text yet, so the name waits for the
            // heading.
            out += tag;
            pending = id;
        } else if (!id.empty()) {
            out += tag + "<a name=\"" + id + "\"></a>";
        } else if (tag == "<h3>" && !pending.empty()) {
            out += tag + "<a name=\"" + pending + "\"></a>";
            pending.clear();
        } else {
            out += tag;
        }
        from = close + 1;
    }
    return out;
}

// Gathers the body of one page and wraps it into a full document at the end. Ids have to be
// requested in the order they are written, because the first request for an anchor gets it.
class THtmlPage {
public:
    explicit THtmlPage(std::string title) : title_(std::move(title)) {}

    // Ids are unique on a page: a second holder of an anchor gets none.
    std::string Id(const std::string& anchor)
    {
        // The empty answer can be streamed into a tag like the full one, which starts with its own
        // blank, so callers need no test.
        if (!ids_.insert(anchor).second)
            return {};
        return " id=\"" + anchor + "\"";
    }
    std::ostringstream& Body() { return body_; }
    std::string Finish() const
    {
        // The names are added here in one place, so the writers of the body set ids only.
        const std::string body = WithNamedAnchors(body_.str());
        std::ostringstream page;
        page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << Html(title_)
             << "</title>\n<style>\n"
             << "body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.4}\n"
             << "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #bbb;padding:.2em .5em;"
                "text-align:left;vertical-align:top}\n"
             << "section.instr{border-top:1px solid #ddd;margin-top:1em}code{background:#f3f3f3}\n"
             << "</style>\n</head>\n<body>\n"
             << body << "</body>\n</html>\n";
        return page.str();
    }

private:
    std::string title_;
    std::set<std::string> ids_;
    std::ostringstream body_;
};

void WriteUsingHelp(THtmlPage& page)
{
    page.Body() << "<h2" << page.Id(kHelpUsingAnchor) << ">Using help</h2>\n"
                << "<p>F1 or the right-click menu's Help on an instruction opens its entry here; the Help button "
                   "of a dialog opens the dialog's topic (an instruction's dialog, the instruction's entry); "
                   "Help &gt; Contents and the &ldquo;?&rdquo; tool button open the top of the page of the active "
                   "program's PLC, or the overview without a program. The help window keeps what it showed: Back "
                   "and Forward walk it, Contents goes to the top of the page, Escape closes the window. The pages "
                   "are written when the program is built, from the program's own instruction tables, and lie "
                   "beside the program.</p>\n";
}

void WriteGeneralTopics(THtmlPage& page)
{
    page.Body() << "<h2" << page.Id("topics") << ">Dialogs, windows and messages</h2>\n";
    // On a family page this runs after the instructions. A help context an instruction already
    // holds stays with it, and the topic's section is then written without an id.
    for (const THelpTopic& topic : GeneralHelpTopics()) {
        page.Body() << "<section" << page.Id(HelpTopicAnchor(topic.context)) << ">\n<h3>" << Html(topic.title)
                    << "</h3>\n<p>" << Html(topic.text) << "</p>\n</section>\n";
    }
}

// The operand table of an entry: each entry the user fills in, by the label its cell and dialog
// row show, with what each model accepts there (models that agree share a line).
void WriteOperands(std::ostringstream& out, const THelpInstruction& entry)
{
    if (entry.operands.entries.empty()) {
        out << "<p>No operands.</p>\n";
        return;
    }
    out << "<table class=\"operands\">\n<tr><th>Operand</th><th>Takes</th></tr>\n";
    for (std::size_t i = 0; i < entry.operands.entries.size(); ++i) {
        const THelpOperand& operand = entry.operands.entries[i];
        out << "<tr class=\"operand\" data-index=\"" << operand.index << "\"><td>" << Html(operand.name)
            << "</td><td>";
        if (!operand.setting.empty()) {
            out << "setting: " << Html(operand.setting);
        } else {
            // Models with the same answer on one line, in the order they first appear.
            std::vector<std::pair<std::string, std::vector<std::string>>> lines;
            // Three models of which the first two answer alike give two lines: one for the first
            // two names together and one for the third.
            for (const auto& [model, text] : entry.accepts[i]) {
                auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == text; });
                if (it == lines.end())
                    lines.push_back({text, {model}});
                else
                    it->second.push_back(model);
            }
            for (std::size_t l = 0; l < lines.size(); ++l) {
                out << (l ? "<br>" : "");
                // When all models agree there is one line and the names are left out.
                if (lines.size() > 1) {
                    out << "<em>";
                    for (std::size_t m = 0; m < lines[l].second.size(); ++m)
                        out << (m ? ", " : "") << Html(lines[l].second[m]);
                    out << "</em>: ";
                }
                // Written without Html, so the probe has to answer in finished markup.
                out << "<span class=\"takes\">" << lines[l].first << "</span>";
            }
        }
        out << "</td></tr>\n";
    }
    if (entry.operands.grows)
        out << "<tr><td>&hellip;</td><td>the dialog adds further entries, continuing the pattern of those "
               "above</td></tr>\n";
    out << "</table>\n";
}

// Fills the ranges and probes of the group's models, collects the instructions and then writes the
// sections in page order. It also appends a link for every instruction to the caller's index list,
// which is why it changes both of its arguments.
std::string FamilyPage(THelpGroup& group, std::vector<std::pair<std::string, std::string>>& indexEntries)
{
    const std::string title = GroupTitle(group.base);
    THtmlPage page("Varnolt help: " + title);
    auto& out = page.Body();
    for (THelpModel& model : group.models) {
        {
            // The model is made the active one just for the probing and stops being so at the end
            // of the block.
            const THelpActiveModel active(*model.plc);
            model.ranges = ProbeOperandRanges(*model.plc);
        }
        // Needs the ranges found above, so it cannot move in front of the probing.
        model.probe = std::make_unique<THelpOperandProbe>(*model.plc, model.ranges);
    }
    std::vector<THelpInstruction> instructions = CollectInstructions(group);

    out << "<h1" << page.Id(kHelpContentsAnchor) << ">" << Html(title) << "</h1>\n";
    out << "<p>" << Html(GroupAbout(group.base)) << " Back to the <a href=\"" << kMainHelpDocument
        << ".html#contents\">overview of all families</a>.</p>\n";
    out << "<ul>\n<li><a href=\"#models\">Models</a></li>\n<li><a href=\"#operands\">Operands</a></li>\n"
        << "<li><a href=\"#instructions\">Instructions</a></li>\n<li><a href=\"#dialogs\">Edit dialogs</a></li>\n"
        << "<li><a href=\"#topics\">Dialogs, windows and messages</a></li>\n"
        << "<li><a href=\"#index\">Index</a></li>\n<li><a href=\"#using-help\">Using help</a></li>\n</ul>\n";

    out << "<h2" << page.Id("models") << ">Models</h2>\n<table>\n<tr><th>Model</th><th>Largest code file "
           "(bytes)</th><th>Function area (bytes)</th><th>Highest device number</th><th>Instructions</th></tr>\n";
    for (THelpModel& model : group.models) {
        int count = 0;
        // A model's name stands at most once in an entry, so each instruction adds 0 or 1.
        for (const THelpInstruction& i : instructions)
            count += std::count(i.models.begin(), i.models.end(), model.name) ? 1 : 0;
        out << "<tr><td>" << Html(model.name) << "</td><td>" << model.plc->GetMaximumCodeFileSizeInByte()
            << "</td><td>" << model.plc->GetFunctionAreaSize() << "</td><td>" << model.plc->GetMaxDeviceNumber()
            << "</td><td>" << count << "</td></tr>\n";
    }
    out << "</table>\n";

    out << "<h2" << page.Id("operands") << ">Operands</h2>\n<p>The allocation numbers each model accepts after "
           "an operand letter, as the program checks them (numbers up to 9999). Inputs, outputs and internal "
           "relays are numbered with a last digit of 0 to 7 where the runs show it. Each instruction's entry "
           "below says which letters, numbers and constants each of its operands takes; a letter alone there "
           "means every number of it this table lists.</p>\n";
    out << "<table>\n<tr><th>Model</th><th>Letter</th><th>Numbers</th></tr>\n";
    for (THelpModel& model : group.models) {
        // The name is shown in the first row of a model and left blank in its further letters'
        // rows.
        bool first = true;
        for (const auto& [letter, runs] : model.ranges) {
            out << "<tr><td>" << (first ? Html(model.name) : std::string()) << "</td><td><code>" << letter
                << "</code></td><td>" << RunsText(runs) << "</td></tr>\n";
            first = false;
        }
    }
    out << "</table>\n";

    out << "<h2" << page.Id("instructions") << ">Instructions</h2>\n";
    // Dialog names in order of first use, gathered while the instructions are written so that the
    // dialog section below covers just what the entries link to.
    std::vector<std::string> dialogs;
    for (const THelpInstruction& entry : instructions) {
        // Made from the mnemonic alone. If two entries share a mnemonic, the first holds the id
        // and the links of both lead there.
        const std::string anchor = HelpInstructionAnchor(entry.mnemonic);
        out << "<section class=\"instr\"" << page.Id(anchor) << ">\n<h3>";
        // Instructions that share a help context share its anchor: the first of them holds it.
        if (entry.helpContext > 0) {
            const std::string topic = page.Id(HelpTopicAnchor(entry.helpContext));
            if (!topic.empty())
                out << "<a" << topic << "></a>";
        }
        out << Html(entry.mnemonic) << " &mdash; " << Html(entry.description) << "</h3>\n";
        out << "<p>" << Html(InstructionHelpText(entry.coilType, entry.mnemonic, entry.description)) << "</p>\n";
        WriteOperands(out, entry);
        out << "<table>\n";
        out << "<tr><th>Data types</th><td>" << Html(DataTypesText(entry.dataTypes)) << "</td></tr>\n";
        out << "<tr><th>Models</th><td>";
        for (std::size_t i = 0; i < entry.models.size(); ++i)
            out << (i ? ", " : "") << Html(entry.models[i]);
        out << "</td></tr>\n";
        if (!entry.functionNumber.empty()) {
            out << "<tr><th>Stored as</th><td>F147 " << Html(entry.functionNumber)
                << (entry.formatAdded ? " plus the number of its first entry" : "")
                << ", then an F147 or F247 line per operand</td></tr>\n";
        }
        if (!entry.dialog.empty()) {
            // Named as its title bar names it; the program's own name for it is no word of the user's.
            out << "<tr><th>Edit dialog</th><td><a href=\"#" << DialogAnchor(entry.dialog) << "\">&ldquo;"
                << Html(DialogTitle(entry)) << "&rdquo;</a>";
            if (!entry.dialogFields.empty()) {
                out << ": ";
                for (std::size_t i = 0; i < entry.dialogFields.size(); ++i)
                    out << (i ? ", " : "") << Html(entry.dialogFields[i]);
            }
            out << "</td></tr>\n";
            if (std::find(dialogs.begin(), dialogs.end(), entry.dialog) == dialogs.end())
                dialogs.push_back(entry.dialog);
        }
        out << "<tr><th>Coil type, help context</th><td>" << entry.coilType << ", " << entry.helpContext
            << "</td></tr>\n</table>\n</section>\n";
        // The page name is part of the link because the main page, a different document, uses it;
        // the index on this page links by anchor alone.
        indexEntries.emplace_back(entry.mnemonic, group.base + ".html#" + anchor);
    }

    out << "<h2" << page.Id("dialogs") << ">Edit dialogs</h2>\n<p>A double click on an element, or Ctrl+E at "
           "the cursor, opens its dialog. OK checks what was entered and places the instruction; Cancel leaves "
           "the program as it was.</p>\n";
    // In the order of the instructions that first use them.
    for (const std::string& name : dialogs) {
        // Headed by the titles it opens with, one per instruction it edits.
        std::vector<std::string> titles;
        // One dialog may open with a different title for each instruction. Every distinct title is
        // listed once, in the order of the instructions.
        for (const THelpInstruction& entry : instructions)
            if (entry.dialog == name && std::find(titles.begin(), titles.end(), DialogTitle(entry)) == titles.end())
                titles.push_back(DialogTitle(entry));
        out << "<section" << page.Id(DialogAnchor(name)) << ">\n<h3>";
        for (std::size_t i = 0; i < titles.size(); ++i)
            out << (i ? ", " : "") << "&ldquo;" << Html(titles[i]) << "&rdquo;";
        out << "</h3>\n<p>Used by:";
        bool first = true;
        for (const THelpInstruction& entry : instructions) {
            if (entry.dialog != name)
                continue;
            out << (first ? " " : ", ") << "<a href=\"#" << HelpInstructionAnchor(entry.mnemonic) << "\">"
                << Html(entry.mnemonic) << "</a>";
            first = false;
        }
        out << ". Each instruction's entry names the fields the dialog shows for it.</p>\n</section>\n";
    }

    WriteGeneralTopics(page);

    out << "<h2" << page.Id(kHelpIndexAnchor) << ">Index</h2>\n<p>";
    // Pointers are sorted so that the entries keep their page order. They point into the list,
    // which must not grow while they are in use.
    std::vector<const THelpInstruction*> sorted;
    for (const THelpInstruction& entry : instructions)
        sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(),
              [](const THelpInstruction* a, const THelpInstruction* b) { return a->mnemonic < b->mnemonic; });
    for (const THelpInstruction* entry : sorted)
        out << "<a href=\"#" << HelpInstructionAnchor(entry->mnemonic) << "\">" << Html(entry->mnemonic) << "</a> ";
    out << "</p>\n";
    WriteUsingHelp(page);
    return page.Finish();
}

std::string MainPage(const std::vector<THelpGroup>& groups,
                     std::vector<std::pair<std::string, std::string>>& indexEntries)
{
    THtmlPage page("Varnolt help");
    auto& out = page.Body();
    out << "<h1" << page.Id(kHelpContentsAnchor) << ">Varnolt help</h1>\n"
        << "<p>Varnolt draws ladder programs, converts them to the PLC's instruction list and code, and "
           "downloads, uploads, verifies and monitors them over a serial line. Each PLC family has its own "
           "page with its models, operands and every instruction.</p>\n<table>\n<tr><th>Page</th><th>Models</th>"
           "</tr>\n";
    for (const THelpGroup& group : groups) {
        out << "<tr><td><a href=\"" << Html(group.base) << ".html#contents\">" << Html(GroupTitle(group.base))
            << "</a></td><td>";
        for (std::size_t i = 0; i < group.models.size(); ++i)
            out << (i ? ", " : "") << Html(group.models[i].name);
        out << "</td></tr>\n";
    }
    out << "</table>\n";
    WriteGeneralTopics(page);
    // Pairs compare by mnemonic first and by link second, so an instruction found in several
    // families stands together, ordered by page. The comparison is by bytes, with capitals before
    // small letters.
    std::sort(indexEntries.begin(), indexEntries.end());
    out << "<h2" << page.Id(kHelpIndexAnchor) << ">Index of instructions</h2>\n<p>";
    for (std::size_t i = 0; i < indexEntries.size(); ++i) {
        const auto& [mnemonic, link] = indexEntries[i];
        // The title is found again from the link: "Dravon.html#" and an anchor is cut at the sign
        // to "Dravon.html", whose base name selects the row.
        const std::string family = HelpDocumentBaseName(link.substr(0, link.find('#')));
        out << "<a href=\"" << Html(link) << "\">" << Html(mnemonic) << " (" << Html(GroupTitle(family))
            << ")</a>" << (i + 1 < indexEntries.size() ? ", " : "");
    }
    out << "</p>\n";
    WriteUsingHelp(page);
    return page.Finish();
}

} // namespace

std::vector<THelpDocumentText> BuildHelpDocuments()
{
    std::vector<THelpGroup> groups = MakeGroups();
    std::vector<THelpDocumentText> documents;
    std::vector<std::pair<std::string, std::string>> indexEntries;
    // Each call adds to indexEntries, so this loop must finish before the main page is made from
    // them.
    for (THelpGroup& group : groups)
        documents.push_back({group.base + ".html", GroupTitle(group.base), FamilyPage(group, indexEntries)});
    documents.push_back({std::string(kMainHelpDocument) + ".html", "Varnolt help", MainPage(groups, indexEntries)});
    return documents;
}

bool WriteHelpDocuments(const std::string& folder, std::string& error)
{
    std::string prefix = folder;
    // An empty folder gets no slash, which would turn the relative names into paths at the root.
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (const THelpDocumentText& document : BuildHelpDocuments()) {
        TAtomicFile file(prefix + document.fileName);
        // The steps run in this order and stop at the first that fails, so a short write is never
        // committed.
        if (!file.Open() || file.File().Write(document.html.data(), document.html.size()) != document.html.size() ||
            !file.Commit()) {
            error = prefix + document.fileName + ": " + (file.LastError().empty() ? "not written" : file.LastError());
            // The first failure ends the run: pages already saved stay, later ones are not tried.
            // The main page comes last, so it is written only after all the pages it links to.
            return false;
        }
    }
    return true;
}
