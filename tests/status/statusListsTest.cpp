// The status lists of every layer taken together: one name per value, one value per name, a
// message for every code, and the message table built from exactly these lists.
#include "moss/statusEntryNames.h"
#include "moss/tStatus2.h"
#include "moss/tStatusMessageTable.h"
#include "scar/tGenericStatusDescriptionWithF64.h"
#include "sim/simStatus.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/frame/libraryVersion.h"
#include "tarn/frame/tStatusCode.h"
#include "taskfile/tTaskFile.h"
#include "taskfile/taskFileStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the status lists of eight layers with each other and with the registered message
// tables, and checks the text that a status renders. allListedCodes() turns the list macros into
// rows; one test looks for duplicates among them, another matches them with the tables in both
// directions. Messages are registered by the libraries themselves, so touchLibraries() runs before
// the tables are searched. The remaining tests cover entry names, a fixed set of codes, and the
// values attached to a status.
struct tListedCode
{
    const char* layer;
    i32 code;
    const char* name;
    const char* message;
};

// Each list macro applies the macro it is given to its entries, so the rows follow the lists
// without any copy kept here. A new layer needs its own adding macro and its own line below;
// without them its registered codes would be reported as being in no list.
std::vector<tListedCode> allListedCodes()
{
    std::vector<tListedCode> rows;
// Makes a lambda that is called on the spot with one entry. The lists pass only name, code and
// message, so the layer has to be bound by a wrapper macro for each list.
#define TARN_LISTED(layer)                                                                         \
    [&](const char* name, i32 code, const char* message) {                                         \
        rows.push_back({layer, code, name, message});                                              \
    }
// #name turns the entry's identifier into text. The layer string must equal the owner under which
// that layer registers its table, because the table test compares the two.
#define TARN_ADD_WOLD(name, code, message) TARN_LISTED("wold")(#name, code, message);
#define TARN_ADD_BECK(name, code, message) TARN_LISTED("beck")(#name, code, message);
#define TARN_ADD_CAIRN(name, code, message) TARN_LISTED("cairn")(#name, code, message);
#define TARN_ADD_BRAE(name, code, message) TARN_LISTED("brae")(#name, code, message);
#define TARN_ADD_FELL(name, code, message) TARN_LISTED("fell")(#name, code, message);
#define TARN_ADD_TARN(name, code, message) TARN_LISTED("tarn")(#name, code, message);
#define TARN_ADD_SIM(name, code, message) TARN_LISTED("tarnsim")(#name, code, message);
#define TARN_ADD_TASKFILE(name, code, message) TARN_LISTED("tarntaskfile")(#name, code, message);
    TARN_WOLD_STATUS_LIST(TARN_ADD_WOLD)
    TARN_BECK_STATUS_LIST(TARN_ADD_BECK)
    TARN_CAIRN_STATUS_LIST(TARN_ADD_CAIRN)
    TARN_BRAE_STATUS_LIST(TARN_ADD_BRAE)
    TARN_FELL_STATUS_LIST(TARN_ADD_FELL)
    TARN_LIBRARY_STATUS_LIST(TARN_ADD_TARN)
    TARN_SIM_STATUS_LIST(TARN_ADD_SIM)
    TARN_TASKFILE_STATUS_LIST(TARN_ADD_TASKFILE)
    return rows;
}

// Keeps the library, the simulated partners and the task-file reader loaded, so their registrations
// are in place.
void touchLibraries()
{
    // The version is not needed; calling a function of the library is what makes the test depend
    // on it.
    i32 status = 0;
    (void)nTARN100::getCurrentVersion(status);
    nTARNSIM100::tSimulatedInputDeviceSettings settings;
    (void)settings;
    // The task-file library registers its messages with the object that reads task files.
    (void)tTaskFile::formatOfPath("task.json");
}

TEST(StatusLists, OneNameAndOneValueEachAndAMessageForEveryCode)
{
    const std::vector<tListedCode> rows = allListedCodes();
    // Two maps, because each finds a different mistake: the first a code with two names, the
    // second a name with two codes. emplace leaves an existing entry alone, so the failure text
    // can still show the earlier holder.
    std::map<i32, std::string> nameOfCode;
    std::map<std::string, i32> codeOfName;
    for (const tListedCode& row : rows) {
        EXPECT_TRUE(nameOfCode.emplace(row.code, row.name).second)
            << row.code << " is both " << nameOfCode[row.code] << " and " << row.name;
        EXPECT_TRUE(codeOfName.emplace(row.name, row.code).second)
            << row.name << " names both " << codeOfName[row.name] << " and " << row.code;
        // Needed before the next check, since EXPECT_STRNE counts a null pointer as different from
        // an empty string and would pass.
        ASSERT_NE(row.message, nullptr) << row.name;
        EXPECT_STRNE(row.message, "") << row.name;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(row.name).rfind("kStatus", 0), 0u) << row.name;
    }
}

TEST(StatusLists, TheMessageTableHoldsExactlyTheListedCodes)
{
    touchLibraries();
    const std::vector<tListedCode> rows = allListedCodes();
    // First direction: each listed code must be in a table, with the same name and the same
    // message.
    for (const tListedCode& row : rows) {
        const tStatusListEntry* found = tStatusMessageTable::findRow(row.code);
        // Ends the test on a missing row, because the next lines dereference it.
        ASSERT_NE(found, nullptr) << row.layer << " " << row.name;
        EXPECT_STREQ(found->name, row.name);
        EXPECT_STREQ(found->message, row.message);
    }
    // Each registered table is one layer's list, and no code is registered twice.
    std::set<std::string> owners;
    std::set<i32> registered;
    for (const tStatusMessageTable::tTable& table : tStatusMessageTable::getTables()) {
        EXPECT_TRUE(owners.insert(table.owner).second) << table.owner << " registered twice";
        for (const tStatusListEntry* row = table.begin; row != table.end; ++row) {
            EXPECT_TRUE(registered.insert(row->code).second) << row->code << " in two tables";
            // Second direction: code and layer must match in the same row, so a code registered
            // under another layer's name fails too.
            bool listed = false;
            for (const tListedCode& l : rows)
                listed = listed || (l.code == row->code && std::string(l.layer) == table.owner);
            EXPECT_TRUE(listed) << row->code << " of " << table.owner << " is in no list of it";
        }
    }
    // registered holds each code once, while rows would count a code listed twice, so equal sizes
    // close the comparison.
    EXPECT_EQ(registered.size(), rows.size());
}

TEST(StatusLists, EntryNamesAreUnique)
{
    std::set<u32> numbers;
    std::set<std::string> names;
    for (const tStatusEntryName* e = tStatusEntryName::begin(); e != tStatusEntryName::end(); ++e) {
        EXPECT_TRUE(numbers.insert(e->number).second) << e->number;
        EXPECT_TRUE(names.insert(e->name).second) << e->name;
        EXPECT_STRNE(e->label, "") << e->name;
    }
    for (const tStatusEntryValueName* v = tStatusEntryValueName::begin();
         v != tStatusEntryValueName::end(); ++v) {
        // A value name belongs to an entry number, so that number must itself have a name.
        EXPECT_NE(tStatusEntryName::find(v->number), nullptr) << v->text;
        // The lookup gives one text for a number and value. If two rows gave different texts for
        // the same pair, one of them would fail here.
        EXPECT_EQ(tStatusEntryValueName::find(v->number, v->value), v->text);
    }
}

// Every code that the library raises or interprets, and the platform's own codes.
class tKnownCode : public ::testing::TestWithParam<i32>
{
};

TEST_P(tKnownCode, HasAMessage)
{
    touchLibraries();
    const char* message = tStatusMessageTable::find(GetParam());
    ASSERT_NE(message, nullptr);
    EXPECT_STRNE(message, "");
}

// Each value runs as a test of its own, so one missing message does not hide another. The codes
// are written out by hand: if one were dropped from its status list, the tests above would still
// agree with each other, but this one would fail.
INSTANTIATE_TEST_SUITE_P(Library, tKnownCode,
                         ::testing::Values(-50000, -50252, -50253, -50006, -50007, -50104, -50256,
                                           -50352, -50503, -88306, -88700, -88709, -88702, -88710,
                                           -89000, -200277, -200278, -200279, -200281, -200282,
                                           -200284, -200286, -200287, -200288, -200289, -200292,
                                           -200293, -200294, -200295, -200297, -200462, -200463,
                                           -200464, -200561, -200562, -200563, -200565, -200564,
                                           -200566, -223800, 50202, 50400, 50410, 50411, 88800,
                                           200021, 200022, 223800, 223801, 223802));

INSTANTIATE_TEST_SUITE_P(Platform, tKnownCode, ::testing::Values(-50001, -50002, -50004, -50005));

INSTANTIATE_TEST_SUITE_P(Simulator, tKnownCode, ::testing::Values(-200000));

// A rendered status names its attached values; values without a name keep their number.
TEST(StatusText, AttachedValuesReadByTheirNames)
{
    struct tCase
    {
        const char* what;
        // A plain function pointer, so the lambdas below must not capture anything; their auto
        // parameter takes its type from this declaration.
        void (*fill)(tGenericStatusDescriptionWithF64&);
        const char* expected;
    };
    // The pairs show the fallback from name to number. Reference 10428 has a name and reads as
    // words, while 99 has none and appears as the number in the same phrase. Numbers 4242 and 4243
    // have no entry name, so they read as "usage 4242" when given through set() and as "attribute
    // 4243" when given through setAttributeAndCorrespondingValue(). The sample number is larger
    // than 32 bits, so a shortened value would show.
    const tCase cases[] = {
        {"sample number", [](auto& d) { d.set(kEntrySampleNumber, u64{12345678901}); },
         "{requested sample 12345678901}"},
        {"read reference by name",
         [](auto& d) { d.setAttributeAndCorrespondingValue(kEntryReadReference, u32{10428}); },
         "{read relative to the most recent sample}"},
        {"read reference without a name",
         [](auto& d) { d.setAttributeAndCorrespondingValue(kEntryReadReference, u32{99}); },
         "{read relative to 99}"},
        {"negative offset",
         [](auto& d) { d.setAttributeAndCorrespondingValue(kEntryReadOffset, -3); }, "{offset -3}"},
        {"allowed values",
         [](auto& d) {
             const u32 allowed[] = {0, 1};
             d.set(kEntryAllowedValues, allowed, 2);
         },
         "{allowed values [0, 1]}"},
        {"limit", [](auto& d) { d.set(kEntryLowLimit, 1.5); }, "{low limit 1.5}"},
        {"class",
         [](auto& d) { d.setText(kEntryClass, "nTARNSIM100::tSimulatedInputDeviceSettings"); },
         "{class nTARNSIM100::tSimulatedInputDeviceSettings}"},
        {"field", [](auto& d) { d.setText(kEntryField, "sampleRate"); }, "{field sampleRate}"},
        {"unnamed usage", [](auto& d) { d.set(4242, u32{5}); }, "{usage 4242: 5}"},
        {"unnamed attribute", [](auto& d) { d.setAttributeAndCorrespondingValue(4243, -7); },
         "{attribute 4243: -7}"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new description for each case, so no value of an earlier case can satisfy the search.
        tGenericStatusDescriptionWithF64 description;
        c.fill(description);
        tStatus2 status;
        status.raise(nTARN100::kStatusReadTimedOut, "tarnu", "readPath.cpp", 12, &description);
        const std::string text = status.toString();
        // Both searches run on the same text: the attached values must be added to the message of
        // the code and not take its place.
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("did not arrive within the time-out"), std::string::npos) << text;
    }
}

} // namespace
