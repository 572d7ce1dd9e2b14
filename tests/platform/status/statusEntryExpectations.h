// Comparison of status description entries, shared by the status tests.
#pragma once

#include "moss/tStatusDescriptionEntry.h"

#include <gtest/gtest.h>

// Number, kind and the value of the entry's value kind must agree; nothing else is compared.
inline void expectSameEntry(const tStatusDescriptionEntry* actual,
                            const tStatusDescriptionEntry& expected)
{
    // A fatal assertion leaves this function but not the calling test, which goes on with its next
    // statement.
    ASSERT_NE(actual, nullptr) << "no entry " << expected.number;
    EXPECT_EQ(actual->number, expected.number);
    EXPECT_EQ(actual->kind, expected.kind);
    // Fatal, because the switch reads the field chosen by the expected kind, and that field means
    // nothing in an entry of another kind.
    ASSERT_EQ(actual->valueKind, expected.valueKind);
    // There is no default case: a value kind added later passes without its value being compared
    // until it gets a case here.
    switch (expected.valueKind) {
    case tStatusDescriptionEntry::kValueU32:
        EXPECT_EQ(actual->u32Value, expected.u32Value);
        break;
    case tStatusDescriptionEntry::kValueU64:
        EXPECT_EQ(actual->u64Value, expected.u64Value);
        break;
    case tStatusDescriptionEntry::kValueI32:
        EXPECT_EQ(actual->i32Value, expected.i32Value);
        break;
    case tStatusDescriptionEntry::kValueF64:
        // Exact equality: infinity matches itself, but a NaN would never match.
        EXPECT_EQ(actual->f64Value, expected.f64Value);
        break;
    case tStatusDescriptionEntry::kValueU32List:
        EXPECT_EQ(actual->listValue, expected.listValue);
        break;
    case tStatusDescriptionEntry::kValueText:
        EXPECT_EQ(actual->textValue, expected.textValue);
        break;
    }
}

// Leaves the value fields as constructed; the caller then sets the one that belongs to valueKind.
inline tStatusDescriptionEntry makeExpectedEntry(u32 number, tStatusDescriptionEntry::tKind kind,
                                                 tStatusDescriptionEntry::tValueKind valueKind)
{
    tStatusDescriptionEntry entry;
    entry.number = number;
    entry.kind = kind;
    entry.valueKind = valueKind;
    return entry;
}
