// Writes the seed inputs of the object reader's fuzz target, made by the object writer:
//   objectReaderSeeds <directory>
// Each seed <name> is the stream as files held it before they had a trailer (the stream as in
// memory, version 1), which reaches deep into the reader; <name>-file is the file the writer
// saves now (version 2 with its trailer).
#include "beck/tFileObjectWriter.h"
#include "beck/tObject.h"
#include "fuzzClasses.h"
#include "moss/tStatus2.h"
#include "tFuzzRecord.h"
#include "tFuzzValues.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

using nFuzz::tFuzzRecord;
using nFuzz::tFuzzValues;

// Builds small object graphs from the two fuzz classes and stores each one twice, as a bare stream
// and as a file with its trailer. main registers the classes, then hands writeSeed one fill
// function per seed; the fill puts objects into a writer, and writeSeed saves what the writer
// gathered. Values come in two kinds, the limits of each numeric type or a few ordinary numbers.
tFuzzValues* makeValues(bool extremes)
{
    auto* values = new tFuzzValues();
    if (extremes) {
        values->flag = true;
        values->i8Value = std::numeric_limits<i8>::min();
        values->u8Value = std::numeric_limits<u8>::max();
        values->i16Value = std::numeric_limits<i16>::min();
        values->u16Value = std::numeric_limits<u16>::max();
        values->i32Value = std::numeric_limits<i32>::min();
        values->u32Value = std::numeric_limits<u32>::max();
        values->i64Value = std::numeric_limits<i64>::min();
        values->u64Value = std::numeric_limits<u64>::max();
        // NaN is unequal even to itself, so a value read back from this seed cannot be checked
        // with ==.
        values->f32Value = std::numeric_limits<f32>::quiet_NaN();
        values->f64Value = -std::numeric_limits<f64>::infinity();
        values->text = "extremes";
    } else {
        values->i32Value = 42;
        values->f64Value = 0.5;
    }
    return values;
}

// `fill` is a plain function pointer, so the lambdas passed for it must not capture anything. One
// status runs through the fill and both saves and is looked at only at the end; the message
// therefore names the bare path even when the -file save failed.
bool writeSeed(const std::string& directory, const char* name,
               void (*fill)(nBECK100::tFileObjectWriter&, i32&))
{
    const std::string path = directory + "/" + name;
    const std::string filePath = path + "-file";
    nBECK100::tFileObjectWriter writer(filePath.c_str());
    i32 status = 0;
    fill(writer, status);
    writer.save(status);
    nBECK100::tFileObjectWriter::saveFile(path.c_str(), writer.getBytes(), status);
    if (status < 0) {
        std::fprintf(stderr, "objectReaderSeeds: %s: %s\n", path.c_str(),
                     tStatus2(status).toString().c_str());
        return false;
    }
    return true;
}

// Deletes the object whether or not writing it succeeded. This happens before writeSeed saves, so
// the saves must work from the writer's bytes alone.
void writeAndDelete(nBECK100::iObjectWriter& writer, nBECK100::tObject* object, i32& status)
{
    writer.writeObject(object, status);
    nFuzz::deleteObject(object);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: objectReaderSeeds <directory>\n");
        return 2;
    }
    if (nFuzz::registerFuzzClasses() < 0) {
        std::fprintf(stderr, "objectReaderSeeds: the classes could not be registered\n");
        return 1;
    }
    const std::string directory = argv[1];
    bool ok = true;
    // &= does not short-circuit, so each later seed is still attempted after a failure. This one
    // writes no object at all, unlike the next, which writes a null one.
    ok &= writeSeed(directory, "empty", [](nBECK100::tFileObjectWriter&, i32&) {});
    ok &= writeSeed(directory, "null", [](nBECK100::tFileObjectWriter& writer, i32& status) {
        writer.writeObject(nullptr, status);
    });
    // Two top-level objects in one stream, so a reader has to go on after the first.
    ok &= writeSeed(directory, "values", [](nBECK100::tFileObjectWriter& writer, i32& status) {
        writeAndDelete(writer, makeValues(false), status);
        writeAndDelete(writer, makeValues(true), status);
    });
    ok &= writeSeed(directory, "tree", [](nBECK100::tFileObjectWriter& writer, i32& status) {
        auto* root = new tFuzzRecord();
        root->name = "root";
        root->number = 1;
        auto* child = new tFuzzRecord();
        child->name = "child";
        child->child = makeValues(true);
        root->child = child;
        // Mixes both classes and a null entry in one list, beside a child that has a child of its
        // own.
        root->items = {makeValues(false), nullptr, new tFuzzRecord()};
        writeAndDelete(writer, root, status);
    });
    ok &= writeSeed(directory, "chain", [](nBECK100::tFileObjectWriter& writer, i32& status) {
        tFuzzRecord* outer = nullptr;
        // Built from the inside out: record 0 is innermost with a null child, and record 7 ends up
        // as the outermost, the one written.
        for (int i = 0; i < 8; ++i) {
            auto* record = new tFuzzRecord();
            record->number = static_cast<u32>(i);
            record->child = outer;
            outer = record;
        }
        writeAndDelete(writer, outer, status);
    });
    ok &= writeSeed(directory, "list", [](nBECK100::tFileObjectWriter& writer, i32& status) {
        auto* list = new tFuzzRecord();
        list->name = "list";
        // Indexes 0, 2 and 4 get the extreme values, 1 and 3 the ordinary ones.
        for (int i = 0; i < 5; ++i)
            list->items.push_back(makeValues(i % 2 == 0));
        writeAndDelete(writer, list, status);
    });
    return ok ? 0 : 1;
}
