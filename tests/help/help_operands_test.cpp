// The operands each help entry lists, against the instruction's own table and the model's own
// operand check: every entry of every family's page names the entries the user fills in under
// the labels the instruction gives them, and what it says a model takes, the model takes.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elements/advanced_instruction.h"
#include "elements/basic/hsc_instructions.h"
#include "elements/element_registry.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"
#include "foundation/resource_strings.h"
#include "help/help_operands.h"
#include "ladder/ladder.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/help_launch.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "support/temp_folder.h"
#include "support/source_paths.h"

namespace {

const std::string kOperandsDocsFolder = HelpFolder();

// One operand row of an entry. The index comes from the row's data-index and is the one handed to
// SetOperand and IsOperandValid. The name is unescaped, but the third cell keeps its markup, since
// LineFor needs the <br> and <em> tags to find a model's line.
struct TListedOperand {
    int index = 0;
    std::string name;
    std::string takes;   // the cell as written
};

// One instruction's section of a page. A section without a coil type row keeps 0 here, and one
// without a description keeps an empty text.
struct TListedEntry {
    unsigned coilType = 0;
    std::string text;
    std::vector<TListedOperand> operands;
    bool grows = false;
};

// Turns the entities the pages use into plain characters. Both the dash of a span and the minus
// sign become "-", so "C0&ndash;C44" fits the span pattern and "&minus;9999" can be read as a
// number.
std::string Unescape(std::string text)
{
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&ndash;", "-"}, {"&minus;", "-"}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
        {"&hellip;", "..."}};
    for (const auto& [entity, plain] : kEntities) {
        // The search goes on from the place of the replacement. Each replacement is shorter than
        // its entity, so the loop ends.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::string(entity).size(), plain);
    }
    return text;
}

// The entries of a page by anchor.
std::map<std::string, TListedEntry> ReadEntries(const std::string& path)
{
    std::map<std::string, TListedEntry> entries;
    const std::string html = TTempFolder::Read(path);
    // [\s\S] is used because a dot does not match a line break in this regex grammar. The lazy *?
    // stops at the first closing tag, so one match does not run on into the next section.
    static const std::regex kSection(R"re(<section class="instr" id="([^"]+)">([\s\S]*?)</section>)re");
    static const std::regex kCoil(R"re(Coil type, help context</th><td>(\d+),)re");
    static const std::regex kText(R"re(</h3>\n<p>([^<]*)</p>)re");
    static const std::regex kRow(R"re(<tr class="operand" data-index="(\d+)"><td>([^<]*)</td><td>([\s\S]*?)</td></tr>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kSection); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[2];
        TListedEntry entry;
        std::smatch m;
        if (std::regex_search(body, m, kCoil))
            entry.coilType = static_cast<unsigned>(std::stoul(m[1]));
        if (std::regex_search(body, m, kText))
            entry.text = Unescape(m[1]);
        for (auto r = std::sregex_iterator(body.begin(), body.end(), kRow); r != std::sregex_iterator(); ++r)
            entry.operands.push_back({std::stoi((*r)[1]), Unescape((*r)[2]), (*r)[3]});
        // The page marks an instruction whose dialog can add entries by this sentence alone, so a
        // change of its wording there has to be made here too.
        entry.grows = body.find("the dialog adds further entries") != std::string::npos;
        // Should an anchor occur twice, the later section replaces the earlier one.
        entries[(*it)[1]] = std::move(entry);
    }
    return entries;
}

// Every model the PLC selection offers.
std::vector<std::unique_ptr<CPlc>> EveryModel()
{
    std::vector<std::unique_ptr<CPlc>> models;
    // The names are numbered from 0 without a gap, and a negative resource id marks the end.
    for (int i = 0; GetPlcNameResourceId(i) >= 0; ++i) {
        const std::string name = LoadResString(GetPlcNameResourceId(i));
        if (!CreatePlcByName(name)->Features().modelByExtensionType) {
            models.push_back(CreatePlcByName(name));
            continue;
        }
        // One name stands for several models here, told apart by the extension type, so it adds
        // six models to the list instead of one.
        for (unsigned char type : {CTesrin::Lumivex10, CTesrin::Lumivex16, CTesrin::Lumivex20Tr, CTesrin::Lumivex20Ry,
                                   CTesrin::Lumivex24, CTesrin::Lumivex40}) {
            auto lumivex = CreatePlcByName(name);
            lumivex->SetPLCExtensionType(type);
            models.push_back(std::move(lumivex));
        }
    }
    return models;
}

// The model's name as the pages write it (a Lumivex by its model).
std::string PageModelName(CPlc& plc)
{
    // The result is compared with the names in a cell and is part of the key in FirstOfLetter, so
    // for these models the extension type counts in both places.
    return plc.Features().modelByExtensionType ? LumivexModel(plc.GetPLCExtensionType()).Name() : plc.GetPlcName();
}

// The labels the instruction's own tables give its entries: a Kvx instruction's from the line's
// instruction table, the others' from the element's prompts as its box uses them.
std::vector<std::pair<int, std::string>> ExpectedOperands(const CRungElement& element)
{
    // Returns pairs of entry index and label. An empty label means that the tables give none, and
    // the caller then compares the index only.
    std::vector<std::pair<int, std::string>> expected;
    const int count = element.nOperands();
    if (const TKvxDescriptor* row = FindKvxDescriptor(element.GetCoilType())) {
        // Entry 0 is left out for a Kvx instruction, and the prompts are counted from the entry
        // after it: entry 1 has prompt 0.
        for (int k = 1; k < count; ++k) {
            std::string label;
            switch (row->promptRule) {
            case TKvxPromptRule::Repeat: label = row->prompts[0]; break;
            // The list holds eight prompts, so entry 9 would ask for prompt 8 and gets an empty
            // label, as does an entry whose prompt is null.
            case TKvxPromptRule::List: label = k - 1 < 8 && row->prompts[k - 1] ? row->prompts[k - 1] : ""; break;
            default: label = element.GetOperandPrompt(k - 1); break;
            }
            expected.emplace_back(k, label);
        }
        return expected;
    }
    const bool advanced = dynamic_cast<const CAdvancedInstruction*>(&element) != nullptr;
    // A CHsc0 numbers its prompts like its entries, while the other advanced instructions are one
    // behind: entry 1 takes prompt 1 in the first and prompt 0 in the others.
    const bool ownIndex = dynamic_cast<const CHsc0*>(&element) != nullptr;
    // Advanced instructions start at entry 1. The rest start at entry 0 and get empty labels
    // throughout.
    for (int k = advanced ? 1 : 0; k < count; ++k)
        expected.emplace_back(k, advanced ? element.GetOperandPrompt(ownIndex ? k : k - 1) : std::string());
    return expected;
}

std::string PageModelName(CPlc& plc);

// The captions the instruction's own dialog shows, opened as a double click opens it on a program
// of the model (the element as made) and cancelled; empty where it opens none.
std::vector<std::string> DialogCaptions(CPlc& model, const CRungElement& made)
{
    CLadder ladder;
    // The ladder takes ownership of the model it is given, so it gets one of its own, with the
    // extension type carried over, and the caller's stays where it is.
    std::unique_ptr<CPlc> plc = CreatePlcByName(model.GetPlcName());
    if (plc->Features().modelByExtensionType)
        plc->SetPLCExtensionType(model.GetPLCExtensionType());
    // Made before the move, while plc still points at the model. Moving the pointer does not move
    // the model itself. Declared after the ladder, this object is also destroyed before it.
    const THelpActiveModel active(*plc);
    ladder.SetPlc(std::move(plc));
    std::unique_ptr<CRungElement> element = MakeRungElement(made.GetCoilType(), TWinPoint(0, 0));
    *element = made;
    std::vector<std::string> captions;
    // Walks down by owner but judges visibility up by parent: a label counts only when it and
    // every control around it are visible. The form is exempt from that test, whatever its own
    // Visible says.
    const std::function<void(const TComponent&)> collect = [&](const TComponent& owner) {
        for (int i = 0; i < owner.ComponentCount(); ++i) {
            const TComponent* child = owner.Components(i);
            const auto* control = dynamic_cast<const TControl*>(child);
            bool shown = control != nullptr;
            for (const TControl* c = control; c && shown; c = c->Parent())
                shown = c->Visible() || dynamic_cast<const TForm*>(c) != nullptr;
            if (shown && dynamic_cast<const TLabel*>(child)) {
                // The caption is brought to the form of the instruction's labels by dropping each
                // "&" and the colons and blanks at the end: "&S1 :" becomes "S1".
                std::string caption;
                for (char c : control->Caption())
                    if (c != '&')
                        caption += c;
                while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
                    caption.pop_back();
                captions.push_back(caption);
            }
            // Goes into hidden components as well, since each label is tested for itself.
            if (child)
                collect(*child);
        }
    };
    bool shown = false;
    const int pending = Headless().PendingModalScripts();
    // The script has to be queued before the edit call below, because it runs while the dialog is
    // open. It reads the labels and then cancels.
    Headless().ExpectModal(std::string(), [&](TForm& form) {
        shown = true;
        collect(form);
        form.SetModalResult(mrCancel);
    });
    uint16_t coilType = static_cast<uint16_t>(made.GetCoilType());
    try {
        element->EditRungElement(nullptr, ladder.GetSymbolTable(), &ladder, coilType);
    } catch (const std::exception&) {
        // Captions collected before the exception are dropped, so the caller sees an instruction
        // without a dialog.
        shown = false;
    }
    // More scripts waiting than before means that no dialog took this one. The backend is reset so
    // that it does not answer the dialog of a later instruction.
    if (Headless().PendingModalScripts() > pending)
        Headless().Reset();
    return shown ? captions : std::vector<std::string>();
}

// The rows of the dialog that hold operands, in its order: its labels that are labels the
// instruction gives an entry at some count of entries.
std::vector<std::string> DialogOperandRows(CPlc& model, const CRungElement& made)
{
    // The other instructions have no labels in ExpectedOperands to recognise a row by. With no
    // rows returned, the caller's check of the order holds by itself.
    if (!dynamic_cast<const CAdvancedInstruction*>(&made) && !dynamic_cast<const CKVXAdvancedInstruction*>(&made))
        return {};
    std::set<std::string> given;
    const int count = made.nOperands();
    // Labels can depend on how many entries there are, so they are gathered for the present count
    // and the sixteen above it: an element with 3 entries is tried with 3 to 19.
    for (int c = count; c <= count + 16; ++c) {
        std::unique_ptr<CRungElement> longer = MakeRungElement(made.GetCoilType(), TWinPoint(0, 0));
        *longer = made;
        // Setting the last entry, even to an empty text, is how the copy is brought to c entries.
        if (c > count)
            longer->SetOperand(c - 1, std::string());
        for (const auto& [index, label] : ExpectedOperands(*longer))
            if (!label.empty())
                given.insert(label);
    }
    // Captions that are no operand label are passed over, and a label shown twice counts once, at
    // its first place.
    std::vector<std::string> rows;
    for (const std::string& caption : DialogCaptions(model, made))
        if (given.count(caption) && std::find(rows.begin(), rows.end(), caption) == rows.end())
            rows.push_back(caption);
    return rows;
}

// The first allocation number of the letter the model takes, searched up to 9999 (once per model
// and letter).
std::string FirstOfLetter(CPlc& plc, char letter)
{
    // Kept for the whole process, empty results included, so a letter the model does not take
    // costs its ten thousand tries only once.
    static std::map<std::pair<std::string, char>, std::string> found;
    const auto key = std::make_pair(PageModelName(plc), letter);
    if (const auto it = found.find(key); it != found.end())
        return it->second;
    std::string first;
    // Counts up from 0 and stops at the first number accepted, so for 'D' the tries are D0, D1 and
    // so on.
    for (int n = 0; n <= 9999 && first.empty(); ++n) {
        const std::string text = letter + std::to_string(n);
        if (plc.IsAllocationNumberValid(text))
            first = text;
    }
    return found[key] = first;
}

// Asks the model's own check about one text in one entry. Each question gets a fresh copy of the
// element, so an earlier try leaves nothing behind. A negative dataType keeps the type the copy
// already has.
bool Takes(CPlc& plc, const CRungElement& made, int index, const std::string& text,
           int dataType = -1)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(made.GetCoilType(), TWinPoint(0, 0));
    *element = made;
    if (dataType >= 0)
        element->SetDataType(static_cast<CRungElement::DATATYPE>(dataType));
    element->SetOperand(index, text);
    std::string error;
    return plc.IsOperandValid(nullptr, index, element.get(), error, false);
}

// The line of the cell for the model: its own line where the models differ, else the one line.
std::string LineFor(const std::string& cell, const std::string& model)
{
    // Cuts the cell at each <br> and looks for the line whose <em> part names the model. For the
    // cell "<em>A, B</em>: D<br><em>C</em>: M" and model "B", the names read are "A, B" and the
    // result is "D".
    std::string rest = cell;
    std::vector<std::string> lines;
    for (std::size_t at; (at = rest.find("<br>")) != std::string::npos; rest = rest.substr(at + 4))
        lines.push_back(rest.substr(0, at));
    lines.push_back(rest);
    for (const std::string& line : lines) {
        // A line without model names holds for every model and is returned as soon as it is
        // reached.
        const auto colon = line.find("</em>: ");
        if (colon == std::string::npos)
            return line;
        // The 4 is the length of "<em>", and the 7 further down that of "</em>: ".
        const std::string models = line.substr(line.find("<em>") + 4, colon - line.find("<em>") - 4);
        std::size_t from = 0;
        while (from <= models.size()) {
            const auto comma = models.find(", ", from);
            const std::string one = models.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // The page holds escaped names and the model's is plain, so the name is unescaped
            // before the comparison. Whole names are compared, so one that is part of another does
            // not match.
            if (Unescape(one) == model)
                return line.substr(colon + 7);
            if (comma == std::string::npos)
                break;
            from = comma + 2;
        }
    }
    // No line names the model. The empty text makes the first check of ExpectTakes fail, so the
    // gap is reported.
    return {};
}

// The data type an instruction's constants are read in when the page names none: the first its
// coil table allows, else the element's own.
int FirstDataType(CPlc& plc, const CRungElement& element)
{
    // Type n is allowed by bit n - 1: a value of 6 has bits 1 and 2 set and gives type 2.
    const unsigned char types = plc.GetValidDataType(element.GetCoilType());
    // No bits, or a value from 254 up, is not read as a choice of types. The -1 tells Takes to
    // leave the element's own type.
    if (types == 0 || types >= 254)
        return -1;
    for (int type = 1; type <= 4; ++type)
        if (types & (1 << (type - 1)))
            return type;
    return -1;
}

// Holds the model's check to what one line of an operand's cell says: every letter, span and
// constant bound it names is taken, the constants just past the bounds and the letters it leaves
// out are refused.
void ExpectTakes(CPlc& plc, const CRungElement& element, const TListedOperand& operand, const std::string& line,
                 const std::string& where)
{
    // Matches a span such as "C0-C44". The next two patterns accept a numbered letter or a bare
    // one only between separators, so they do not pick up the ends of a span.
    static const std::regex kSpan(R"re(\b([A-Z])(\d+)-([A-Z])(\d+)\b)re");
    static const std::regex kOne(R"re((?:^|, )([A-Z])(\d+)(?=,|;|$))re");
    static const std::regex kLetterAlone(R"re((?:^|, )([A-Z])(?=,|;|$))re");
    // The upper bound and the type letter are both optional: "1 to 31" and a single number fit as
    // well as "0 to 9999 (W)".
    static const std::regex kBounds(R"re((-?\d+)(?: to (-?\d+))?(?: \(([WIDL])\))?)re");
    static const std::regex kTag("<[^>]+>");
    // Tags are removed before the entities are replaced. The other way round, a "<" written as
    // &lt; could be taken for the start of a tag.
    const std::string text = Unescape(std::string(std::regex_replace(line, kTag, "")));
    // A failed ASSERT leaves this function only, and the calling test goes on with the next
    // operand.
    ASSERT_FALSE(text.empty()) << where;
    // These phrases name no letters or bounds that could be tried.
    if (text.rfind("any operand", 0) == 0 || text.rfind("one of", 0) == 0 || text.rfind("nothing", 0) == 0)
        return;
    const THelpActiveModel active(plc);
    std::set<char> named;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSpan); it != std::sregex_iterator(); ++it) {
        named.insert((*it)[1].str()[0]);
        // Only the two ends are tried: for "C0-C44" these are C0 and C44.
        for (const std::string& end : {(*it)[1].str() + (*it)[2].str(), (*it)[3].str() + (*it)[4].str()})
            EXPECT_TRUE(Takes(plc, element, operand.index, end)) << where << ": " << end << " (" << text << ")";
    }
    // Single letters and numbers are looked for before the first semicolon. Without one, find
    // returns npos and the whole text is kept.
    const std::string kinds = text.substr(0, text.find(';'));
    for (auto it = std::sregex_iterator(kinds.begin(), kinds.end(), kLetterAlone); it != std::sregex_iterator(); ++it) {
        const char letter = (*it)[1].str()[0];
        named.insert(letter);
        const std::string sample = FirstOfLetter(plc, letter);
        EXPECT_TRUE(Takes(plc, element, operand.index, sample)) << where << ": " << sample << " (" << text << ")";
    }
    for (auto it = std::sregex_iterator(kinds.begin(), kinds.end(), kOne); it != std::sregex_iterator(); ++it) {
        named.insert((*it)[1].str()[0]);
        const std::string one = (*it)[1].str() + (*it)[2].str();
        EXPECT_TRUE(Takes(plc, element, operand.index, one)) << where << ": " << one << " (" << text << ")";
    }
    // The other direction: a letter the page leaves out has to be refused. One for which the model
    // has no allocation number at all is passed over, as there is no sample to try.
    for (char letter : std::string("IQMTCDRLHF")) {
        if (named.count(letter))
            continue;
        const std::string sample = FirstOfLetter(plc, letter);
        if (!sample.empty()) {
            EXPECT_FALSE(Takes(plc, element, operand.index, sample)) << where << ": " << sample << " (" << text << ")";
        }
    }
    const auto constants = text.find("constants ");
    if (constants != std::string::npos) {
        // Skips the ten characters of "constants ", so the pattern starts at the first bound.
        const std::string bounds = text.substr(constants + 10);
        for (auto it = std::sregex_iterator(bounds.begin(), bounds.end(), kBounds); it != std::sregex_iterator(); ++it) {
            const long long low = std::stoll((*it)[1]);
            // A number standing alone is both the lowest and the highest value.
            const long long high = (*it)[2].matched ? std::stoll((*it)[2]) : low;
            static const std::string kTypes = " WIDL";
            const int type = (*it)[3].matched ? static_cast<int>(kTypes.find((*it)[3].str()[0])) : FirstDataType(plc, element);
            const std::string at = where + ": " + text;
            EXPECT_TRUE(Takes(plc, element, operand.index, std::to_string(low), type)) << at;
            EXPECT_TRUE(Takes(plc, element, operand.index, std::to_string(high), type)) << at;
            // Past the ends, where another number can be written at all.
            if (low > -2147483648LL) {
                // For "0 to 9999" this tries -1, and the check below tries 10000. The two limits
                // are the lowest signed and the highest unsigned 32-bit number, and long long
                // holds the values one past them without overflow.
                EXPECT_FALSE(Takes(plc, element, operand.index, std::to_string(low - 1), type)) << at;
            }
            if (high < 4294967295LL) {
                EXPECT_FALSE(Takes(plc, element, operand.index, std::to_string(high + 1), type)) << at;
            }
        }
    } else {
        // A line that names no constants has to mean that the model refuses one, with 0 as the
        // sample.
        EXPECT_FALSE(Takes(plc, element, operand.index, "0")) << where << ": 0 (" << text << ")";
    }
    const bool indirect = text.find("# (indirect)") != std::string::npos;
    const std::string d = FirstOfLetter(plc, 'D');
    if (!d.empty()) {
        // Checked both ways: the page has to mention the indirect form exactly where the model
        // takes it.
        EXPECT_EQ(Takes(plc, element, operand.index, "#" + d), indirect) << where << ": #" << d << " (" << text << ")";
    }
}

} // namespace

TEST(HelpOperands, EveryEntryListsItsInstructionsOperandsAndWhatEachModelTakes)
{
    // Models can share a document, so each page is parsed once and kept under its path.
    std::map<std::string, std::map<std::string, TListedEntry>> pages;
    int checked = 0;
    for (const auto& plc : EveryModel()) {
        const std::string document = FindHelpDocument(kOperandsDocsFolder, plc->GetHelpFileName());
        ASSERT_FALSE(document.empty()) << plc->GetPlcName();
        if (!pages.count(document))
            pages[document] = ReadEntries(document);
        const std::map<std::string, TListedEntry>& entries = pages[document];
        const std::string model = PageModelName(*plc);
        for (std::string name = plc->GetFirstCoilName(); !name.empty(); name = plc->GetNextCoilName()) {
            const unsigned coilType = plc->CoilIdFromCoilName(name);
            const auto it = entries.find(HelpInstructionAnchor(name));
            ASSERT_NE(it, entries.end()) << plc->GetPlcName() << " " << name;
            const TListedEntry& entry = it->second;
            ASSERT_EQ(entry.coilType, coilType) << name;
            // Made from the coil type alone, so it has the number of entries a new element starts
            // with. The dialog and the page may have more.
            std::unique_ptr<CRungElement> element = MakeRungElement(static_cast<int>(coilType), TWinPoint(0, 0));
            ASSERT_NE(element, nullptr) << name;
            const std::string where = plc->GetPlcName() + " " + name;

            // The operands, each under its entry and its own label; entry 0 only where it is no spare.
            std::vector<std::pair<int, std::string>> listed;
            for (const TListedOperand& operand : entry.operands) {
                // Decides whether entry 0 is compared. It is for Kvx instructions, for those that
                // are not advanced, and where its field type is 1. Otherwise it stays out of
                // listed, because ExpectedOperands starts at entry 1 there.
                if (operand.index != 0 || dynamic_cast<CKVXAdvancedInstruction*>(element.get()) ||
                    !dynamic_cast<CAdvancedInstruction*>(element.get()) || element->GetOperandFieldType(0) == 1)
                    listed.emplace_back(operand.index, operand.name);
                else {
                    EXPECT_TRUE(element->GetOperandFieldType(0) != 0 || dynamic_cast<CHsc0*>(element.get()))
                        << where << ": a spare entry 0 listed";
                }
                // A name such as "Operand 3" says nothing to the user, so it is refused as a
                // label.
                static const std::regex kPlaceholder("Operand \\d+");
                EXPECT_FALSE(std::regex_match(operand.name, kPlaceholder)) << where << ": " << operand.name;
            }
            // Every row of the instruction's own dialog, in its order, under its own label: the
            // page lists the entries the dialog fills, not only those of a new element.
            const std::vector<std::string> rows = DialogOperandRows(*plc, *element);
            // For Kvx instructions entry 0 is left out of the names held against the dialog's
            // rows.
            std::vector<std::string> names;
            for (const TListedOperand& operand : entry.operands)
                if (operand.index > 0 || dynamic_cast<CKVXAdvancedInstruction*>(element.get()) == nullptr)
                    names.push_back(operand.name);
            // Both lists are walked in step, and the page may have names in between: rows S1, D1
            // against names S1, S2, D1 are both found, while rows D1, S1 would stop at one.
            std::size_t found = 0;
            for (const std::string& name : names)
                if (found < rows.size() && name == rows[found])
                    ++found;
            EXPECT_EQ(found, rows.size()) << where << ": the dialog's rows are not listed in its order";
            // The mismatch is already reported, so the remaining checks of this instruction,
            // including what the model takes, are skipped.
            if (found != rows.size())
                continue;
            // The instruction's own labels for as many entries as the page lists.
            int last = 0;
            for (const TListedOperand& operand : entry.operands)
                last = std::max(last, operand.index);
            // The page may list more entries than a new element has. A copy is lengthened to the
            // highest index listed, so that the labels and the operand checks below reach that
            // far: with last 5 and 4 entries, entry 5 is set.
            std::unique_ptr<CRungElement> filled = MakeRungElement(static_cast<int>(coilType), TWinPoint(0, 0));
            *filled = *element;
            if (last >= filled->nOperands())
                filled->SetOperand(last, std::string());
            std::vector<std::pair<int, std::string>> expected = ExpectedOperands(*filled);
            // The format entry is listed as entry 0, but ExpectedOperands has no entry 0 for Kvx,
            // so it is taken out before the sizes are compared. The ASSERT makes sure there is one
            // to erase, as listed holds all operands of a Kvx entry.
            if (auto* kvx = dynamic_cast<CKVXAdvancedInstruction*>(element.get()); kvx && kvx->HasFormatOperand()) {
                ASSERT_FALSE(entry.operands.empty()) << where;
                EXPECT_EQ(entry.operands.front().index, 0) << where << ": the format entry";
                listed.erase(listed.begin());
            }
            // Here entry 0 is in listed, but ExpectedOperands began at 1, so it is added in front.
            // Its empty label leaves the name unchecked.
            if (dynamic_cast<CAdvancedInstruction*>(element.get()) && element->GetOperandFieldType(0) == 1)
                expected.insert(expected.begin(), {0, std::string()});
            // Has to be an ASSERT, because the loop below reads both lists with one index.
            ASSERT_EQ(listed.size(), expected.size()) << where;
            for (std::size_t i = 0; i < listed.size(); ++i) {
                EXPECT_EQ(listed[i].first, expected[i].first) << where;
                if (!expected[i].second.empty()) {
                    EXPECT_EQ(listed[i].second, expected[i].second) << where << " entry " << expected[i].first;
                }
            }

            // What the page says the model takes, the model's check takes.
            for (const TListedOperand& operand : entry.operands) {
                // Such a cell describes a setting and holds no operand to try on the model.
                if (operand.takes.rfind("setting:", 0) == 0)
                    continue;
                // Uses the lengthened copy, since the index may lie beyond the entries of a new
                // element.
                ExpectTakes(*plc, *filled, operand, LineFor(operand.takes, model), where + " " + operand.name);
                ++checked;
            }
        }
    }
    // Keeps the test from passing when the loops above find hardly anything to check.
    EXPECT_GT(checked, 1000);
}

// Entries that were once written wrong, checked against what the instructions really hold.
TEST(HelpOperands, EntriesNameTheOperandsTheInstructionsHold)
{
    struct TCase {
        const char* page;
        const char* mnemonic;
        std::vector<std::string> operands;
        const char* takesOfLast;   // a part of the last operand's cell; null: not looked at
        bool grows;
    };
    // The names have to match completely and in order. The cell parts are written with their
    // entities, as in &minus;9999, because takes is not unescaped.
    const TCase cases[] = {
        {"norvet.html", "MOV", {"S1", "D1", "REP"}, "constants 1 to 31", false},
        // The dialog fills I, Q and D1 of an element made with one of them.
        {"norvet.html", "DGRD", {"Data format", "I", "Q", "D1"}, "D", false},
        {"Dravon.html", "PID", {"S1", "S2", "S3", "S4", "D1"}, nullptr, false},
        {"JorvanC.html", "TADD3", {"S1", "S2", "D"}, nullptr, false},
        {"norvet.html", "TIM", {"Timer", "Preset"}, "constants 0 to 9999", false},
        {"norvet.html", "HSC0", {"Counting edge", "S1", "D1"}, nullptr, false},
        {"JorvanC.html", "CNT", {"Counter", "Preset"}, nullptr, false},
        {"JorvanC.html", "XYFS", {"Instruction number", "cNBLK", "X0", "Y0"}, "constants &minus;9999 to 9999", true},
        {"JorvanC.html", "DREPL", {"Dunit", "c999", "REPND", "REPLD", "R.TOP", "R.BTM", "drD"}, nullptr, false},
    };
    for (const TCase& c : cases) {
        const auto entries = ReadEntries(kOperandsDocsFolder + "/" + c.page);
        const auto it = entries.find(HelpInstructionAnchor(c.mnemonic));
        ASSERT_NE(it, entries.end()) << c.page << " " << c.mnemonic;
        std::vector<std::string> names;
        for (const TListedOperand& operand : it->second.operands)
            names.push_back(operand.name);
        EXPECT_EQ(names, c.operands) << c.page << " " << c.mnemonic;
        EXPECT_EQ(it->second.grows, c.grows) << c.page << " " << c.mnemonic;
        // The comparison of the names does not stop the test, so an empty list has to be ruled out
        // before back() is called.
        if (c.takesOfLast && !it->second.operands.empty()) {
            EXPECT_NE(it->second.operands.back().takes.find(c.takesOfLast), std::string::npos)
                << c.page << " " << c.mnemonic << ": " << it->second.operands.back().takes;
        }
    }
    // A counter instruction takes the counters of its own kind, per model.
    const auto jorvanC = ReadEntries(kOperandsDocsFolder + "/JorvanC.html").at(HelpInstructionAnchor("CNT"));
    EXPECT_NE(jorvanC.operands.front().takes.find("C0&ndash;C44, C48&ndash;C102"), std::string::npos)
        << jorvanC.operands.front().takes;
    const auto tamsel = ReadEntries(kOperandsDocsFolder + "/JorvanA.html").at(HelpInstructionAnchor("CNT"));
    // The "<" at the end belongs to the tag that follows and pins the end of the range: a cell
    // going on with further counters after C44 would not match.
    EXPECT_NE(tamsel.operands.front().takes.find("C0&ndash;C44<"), std::string::npos) << tamsel.operands.front().takes;
    // The exchange's dialog is described as it opens for it: rows D1 and D2.
    const std::string dravon = TTempFolder::Read(kOperandsDocsFolder + "/Dravon.html");
    // Cut from the anchor on, so that the search for the dialog row starts at this instruction's
    // entry and not at an earlier one on the page.
    const std::string xchg = dravon.substr(dravon.find("id=\"" + HelpInstructionAnchor("XCHG") + "\""));
    const std::string dialog = xchg.substr(xchg.find("Edit dialog"), xchg.find("</tr>", xchg.find("Edit dialog")) -
                                                                         xchg.find("Edit dialog"));
    EXPECT_NE(dialog.find("D1, D2"), std::string::npos) << dialog;
    // Together with the check above: the row has to name D1 and D2 and must not mention S1.
    EXPECT_EQ(dialog.find("S1"), std::string::npos) << dialog;
}

// Every Kvx instruction says what it does, not only its name; F247 is an operand value.
TEST(HelpOperands, KvxEntriesDescribeTheirInstructions)
{
    for (const char* page : {"JorvanA.html", "JorvanC.html", "pellic.html"}) {
        for (const auto& [anchor, entry] : ReadEntries(kOperandsDocsFolder + "/" + page)) {
            std::unique_ptr<CRungElement> element = MakeRungElement(static_cast<int>(entry.coilType), TWinPoint(0, 0));
            ASSERT_NE(element, nullptr) << anchor;
            const std::string name = element->GetCoilDescription();
            // A text that is only the description, or below only the coil name, followed by a full
            // stop explains nothing and fails.
            EXPECT_NE(entry.text, name + ".") << page << " " << anchor;
            EXPECT_NE(entry.text, element->GetCoilName() + ".") << page << " " << anchor;
        }
    }
    const auto f247 = ReadEntries(kOperandsDocsFolder + "/JorvanC.html").at(HelpInstructionAnchor("F247"));
    // The text has to say that it counts as one operand and to mention F147.
    EXPECT_NE(f247.text.find("one operand"), std::string::npos) << f247.text;
    EXPECT_NE(f247.text.find("F147"), std::string::npos) << f247.text;
}
