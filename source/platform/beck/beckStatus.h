// The status codes that the object broker raises: class registration and object streams.
#pragma once

#include "wold/base/tStatusListEntry.h"
#include "wold/base/woldStatus.h"

// Keeps each broker status once, as a name, a code and a message, and lets a macro passed as X
// decide what a row becomes. This header expands the list into constants, and the source file that
// registers the messages expands it into table rows, so a new row reaches both without further
// edits. The list puts nothing between rows, so X must supply its own comma or semicolon. Every
// row but the last needs the trailing backslash, or the list ends early. Codes are negative and
// must stay unique; the present ones run from -88300 down to -88325 with gaps.
#define TARN_BECK_STATUS_LIST(X)                                                                   \
    X(kStatusClassNameInUse, -88300, "A class with this name is already registered.")              \
    X(kStatusAbstractClass, -88306, "An abstract class cannot create or delete instances.")        \
    X(kStatusStreamBadHeader, -88310,                                                              \
      "The stored stream does not start with a valid header: it is not an object stream of a "     \
      "known version.")                                                                            \
    X(kStatusStreamWrongKind, -88311,                                                              \
      "The stored stream holds another kind of value than the one asked for.")                     \
    X(kStatusStreamEndsEarly, -88312, "The stored stream ends before the value is complete.")      \
    X(kStatusStreamLengthBeyondEnd, -88313,                                                        \
      "The stored stream announces a length or count beyond its end.")                             \
    X(kStatusStreamUnknownClass, -88314,                                                           \
      "The stored object names a class that is not registered.")                                   \
    X(kStatusStreamClassNotCreatable, -88315,                                                      \
      "The stored object's class is registered but cannot be created.")                            \
    X(kStatusStreamNestedTooDeeply, -88316, "Stored objects are nested too deeply.")               \
    X(kStatusStreamClassNotExternalizable, -88317,                                                 \
      "The stored object's class does not read from object streams.")                              \
    X(kStatusStreamContentsMismatch, -88318,                                                       \
      "The stored object did not consume exactly the contents it owns.")                           \
    X(kStatusStreamFileFailure, -88319,                                                            \
      "The object stream could not be read from or written to its file.")                          \
    X(kStatusStreamObjectNotStorable, -88320,                                                      \
      "The object cannot be stored: it is not externalizable or its class is not registered.")     \
    X(kStatusStreamFileMissing, -88321, "The stored file does not exist.")                         \
    X(kStatusStreamNotRegularFile, -88322, "The path does not name a regular file.")               \
    X(kStatusStreamFileDamaged, -88323,                                                            \
      "The stored file is damaged: its length or checksum does not match its contents.")           \
    X(kStatusNoFieldTable, -88324,                                                                 \
      "The class has no field table: its stored fields have no names.")                            \
    X(kStatusFieldTableMismatch, -88325,                                                           \
      "The class's field table does not match the values its stored form holds.")

// This expansion stands outside any namespace, so the names are global and must not clash with
// other status lists included beside this one. There is no semicolon here because the row macro
// has to end each declaration itself. Changing a code in the list changes the constant and its
// message row together once everything that includes this header is rebuilt.
TARN_BECK_STATUS_LIST(TARN_STATUS_CONSTANT)
