// Invalid parameters refused by the task runtime name the class and the field they concern.
#include "tRecordingPrimitive.h"

#include "cairn/tPrimitiveSupervisorMap.h"
#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "wold/base/woldStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using nGILL100::tTask;
using nGILL100Test::kRecordingSettingsName;
using nGILL100Test::kRecordingSupervisorName;
using nGILL100Test::tRecordingSettings;

// One refused call and the text it must leave behind. act gets a fresh status and makes its own
// task or map, which is gone again before the text is examined.
struct tCase
{
    const char* what;
    std::function<void(tStatus2&)> act;
    std::string className; // expected "class ..." text
    const char* field;     // expected "field ..." text, or null for none
};

TEST(InvalidParameterText, NamesClassAndField)
{
    const tCase cases[] = {
        {"empty supervisor name",
         [](tStatus2& status) {
             tTask task(status);
             task.addPrimitive(tRecordingSettings(1), "", status);
         },
         "nGILL100::tTask", "supervisorClassName"},
        {"runtime primitive ID twice",
         [](tStatus2& status) {
             tTask task(status);
             task.addPrimitive(tRecordingSettings(7), kRecordingSupervisorName, status);
             // Both settings carry ID 7, so this second add is the refused one. The class expected
             // in the text is that of the settings, not tTask.
             task.addPrimitive(tRecordingSettings(7), kRecordingSupervisorName, status);
         },
         kRecordingSettingsName, "runtimePrimitiveID"},
        {"control for an unknown primitive",
         [](tStatus2& status) {
             tTask task(status);
             task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
             task.build(status);
             // The task is built with ID 1 alone, so 99 matches nothing. Without the build the
             // control would be refused for another reason.
             task.controlPrimitive(99, 1, nullptr, nullptr, status);
             task.teardown(status);
         },
         "nGILL100::tTask", "runtimePrimitiveID"},
        {"building twice",
         [](tStatus2& status) {
             tTask task(status);
             task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
             task.build(status);
             task.build(status);
             // The refusal of the second build already sits in status; teardown reports into its
             // own status so the two cannot mix.
             tStatus2 local;
             task.teardown(local);
         },
         "nGILL100::tTask", nullptr},
        {"null supervisor in the map",
         [](tStatus2& status) {
             nGILL100::tPrimitiveSupervisorMap map;
             map.add(1, nullptr, status);
         },
         "nGILL100::tPrimitiveSupervisorMap", "supervisor"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        c.act(status);
        // A wrong code ends the whole test here, while the EXPECT checks below let the remaining
        // rows run.
        ASSERT_EQ(status.getCode(), kStatusInvalidParameter);
        const std::string text = status.toString();
        EXPECT_NE(text.find("A parameter is not valid."), std::string::npos) << text;
        // The closing brace is part of the search, so "{class nGILL100::tTask}" is not satisfied
        // by a longer class name such as nGILL100::tTaskFailure.
        EXPECT_NE(text.find("{class " + c.className + "}"), std::string::npos) << text;
        // A null field demands that the text has no field entry at all, as for building twice,
        // where no single parameter is to blame.
        if (c.field != nullptr)
            EXPECT_NE(text.find(std::string("{field ") + c.field + "}"), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("{field "), std::string::npos) << text;
    }
}

} // namespace
