// Embedded partner statuses: carried intact inside 223800 / -223800, found again, rendered.
#include "brae/tEmbeddedStatusStatusDescription.h"
#include "moss/tStatus2.h"
#include "scar/tGenericStatusDescription.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nBRAE100::tEmbeddedStatusStatusDescription;

namespace {

// A partner's failure as a dispatcher would report it: origin and one numbered detail.
tStatus2 partnerFailure()
{
    // This object is gone when the function returns, so finding entry 190 later shows that raise
    // keeps a copy of the details and not a pointer to them.
    tGenericStatusDescription details;
    details.set(190u, u64{123456789012ull});
    tStatus2 partner;
    partner.raise(-200284, "sim", "partner/updater.cpp", 77, &details);
    return partner;
}

// Raises code over status with the partner's status embedded, as the buffer accessor does.
void raiseWithPartner(tStatus2& status, i32 code, const tStatus2& partner)
{
    // Building the description reports into a status of its own, so an error already in the
    // caller's status cannot stop the partner from being copied.
    tStatus2 local;
    tEmbeddedStatusStatusDescription embedded(partner, local);
    // An ASSERT in a helper leaves only the helper. The calling test goes on, with its status not
    // raised.
    ASSERT_EQ(local.getCode(), 0);
    status.raise(code, "brae", __FILE__, __LINE__, &embedded);
}

// Checks code, origin and numbered detail, so a copy that kept just the code would fail here. The
// record and the entry are tested for null before they are read.
void expectSamePartner(const tStatus2& found, const tStatus2& partner)
{
    ASSERT_EQ(found.getCode(), partner.getCode());
    const tStatusImplementation* record = found.getImplementation();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->component, "sim");
    EXPECT_STREQ(record->file, "partner/updater.cpp");
    EXPECT_EQ(record->line, 77);
    const tStatusDescriptionEntry* entry = found.findEntry(190);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->u64Value, 123456789012ull);
}

TEST(EmbeddedStatus, TravelsInsideTheRaisedCodeAndOutlivesItsSources)
{
    tStatus2 status;
    {
        const tStatus2 partner = partnerFailure();
        raiseWithPartner(status, -223800, partner);
    } // both the partner status and the local description are gone now
    ASSERT_EQ(status.getCode(), -223800);

    const tEmbeddedStatusStatusDescription* embedded =
        tEmbeddedStatusStatusDescription::easyCast(status.getDescription());
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(embedded->isComplete());
    // Compared with a newly built partner, since the one that was embedded no longer exists.
    expectSamePartner(embedded->getStatus(), partnerFailure());

    // A copy of the status carries its own copy of the partner.
    const tStatus2 copy = status;
    // Clearing the original before extracting from the copy would expose a description shared
    // between the two.
    status.clear();
    tStatus2 extracted;
    EXPECT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(copy, extracted));
    expectSamePartner(extracted, partnerFailure());
}

TEST(EmbeddedStatus, RendersTheOuterAndTheEmbeddedStatus)
{
    tStatus2 status;
    raiseWithPartner(status, 223800, partnerFailure());
    const std::string text = status.toString();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("warning 223800: ", 0), 0u) << text;
    // The position found is the starting point of the searches below. The partner's origin and
    // detail must therefore come after the opening of the embedded part, not somewhere in the
    // outer text before it.
    const std::size_t inner = text.find("{embedded: error -200284: ");
    ASSERT_NE(inner, std::string::npos) << text;
    // The partner's origin and its detail are part of the embedded text.
    EXPECT_NE(text.find("[sim, updater.cpp:77]", inner), std::string::npos) << text;
    EXPECT_NE(text.find("123456789012", inner), std::string::npos) << text;
}

TEST(EmbeddedStatus, NestsAPartnerThatReportedAnEmbeddedStatusItself)
{
    // A partner that had finished because its own partner failed.
    tStatus2 partner;
    // Builds three levels: -223800 on the outside, 223800 within it, and -200284 innermost. Each
    // extraction takes off one level.
    raiseWithPartner(partner, 223800, partnerFailure());
    tStatus2 status;
    raiseWithPartner(status, -223800, partner);

    tStatus2 first;
    ASSERT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, first));
    EXPECT_EQ(first.getCode(), 223800);
    tStatus2 second;
    ASSERT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(first, second));
    expectSamePartner(second, partnerFailure());

    const std::string text = status.toString();
    const std::size_t outer = text.find("{embedded: warning 223800");
    ASSERT_NE(outer, std::string::npos) << text;
    EXPECT_NE(text.find("{embedded: error -200284", outer), std::string::npos) << text;

    // Unwrapping in place, one level at a time, as a caller walking the chain would.
    ASSERT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, status));
    // Source and target are the same object here, so the inner status has to survive the
    // replacement of the status that owns it.
    EXPECT_EQ(status.getCode(), 223800);
    ASSERT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, status));
    expectSamePartner(status, partnerFailure());
    // The innermost status has a generic description, so there is nothing left to unwrap. The call
    // returns false and also resets the target, which is why the code is 0 and no longer -200284.
    EXPECT_FALSE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, status));
    EXPECT_EQ(status.getCode(), 0);
}

TEST(EmbeddedStatus, EmbedsBareCodesAndSuccess)
{
    // Success, a warning and an error, none of them with a record. Embedding success still counts
    // as an embedded status, so extraction returns true for code 0 as well.
    for (const i32 code : {0, 50410, -88710}) {
        tStatus2 status;
        raiseWithPartner(status, 223800, tStatus2(code));
        // Starting from -1 proves that the target is really written, even for code 0, and that an
        // error already in it does not block the extraction.
        tStatus2 extracted(-1);
        ASSERT_TRUE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, extracted));
        EXPECT_EQ(extracted.getCode(), code);
        EXPECT_EQ(extracted.getImplementation(), nullptr);
        EXPECT_NE(status.toString().find("{embedded: "), std::string::npos);
    }
}

TEST(EmbeddedStatus, IsNotFoundInOtherDescriptionsOrWhereThereIsNone)
{
    EXPECT_EQ(tEmbeddedStatusStatusDescription::easyCast(nullptr), nullptr);

    tGenericStatusDescription generic;
    generic.set(1u, 2u);
    EXPECT_EQ(tEmbeddedStatusStatusDescription::easyCast(&generic), nullptr);

    tStatus2 status;
    status.raise(-223800, "brae", __FILE__, __LINE__, &generic);
    // Preset to an error so that the 0 below shows the reset that goes with a false result.
    tStatus2 extracted(-5);
    EXPECT_FALSE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, extracted));
    EXPECT_EQ(extracted.getCode(), 0);

    EXPECT_FALSE(
        tEmbeddedStatusStatusDescription::extractEmbeddedStatus(tStatus2(223800), extracted));
    // A record that became stale when the code moved on is not consulted either.
    tStatus2 moved;
    raiseWithPartner(moved, 223800, partnerFailure());
    // Writes the code directly and leaves the record made for 223800 in place. Code and record no
    // longer agree, so the embedded partner must not be reported as belonging to -50352.
    moved.codeRef() = -50352;
    EXPECT_FALSE(tEmbeddedStatusStatusDescription::extractEmbeddedStatus(moved, extracted));
}

TEST(EmbeddedStatus, HasItsOwnClassIdentityAndNoEntriesOfItsOwn)
{
    tStatus2 local;
    const tEmbeddedStatusStatusDescription embedded(partnerFailure(), local);
    // The cast compares addresses: the class's own identity object yields the description, while
    // an unrelated address such as that of a local yields null.
    EXPECT_EQ(embedded.___CPPKRLDynamicCast(&tEmbeddedStatusStatusDescription::___classID),
              &embedded);
    EXPECT_EQ(embedded.___CPPKRLDynamicCast(&local), nullptr);
    // The partner's entries stay with the partner: the outer status has none.
    tStatus2 status;
    status.raise(223800, "brae", __FILE__, __LINE__, &embedded);
    EXPECT_EQ(status.getDescription()->getEntryCount(), 0u);
    // Entry 190 does exist in the embedded partner, but a search in the outer status does not
    // descend into it. A caller has to extract the partner first.
    EXPECT_EQ(status.findEntry(190), nullptr);
}

TEST(EmbeddedStatus, DoesNothingOverAnError)
{
    tStatus2 status(-89000);
    // The constructor finds an error in its status and copies nothing, so the embedded status
    // stays at success instead of showing the partner's -200284.
    const tEmbeddedStatusStatusDescription embedded(partnerFailure(), status);
    EXPECT_EQ(status.getCode(), -89000);
    EXPECT_EQ(embedded.getStatus().getCode(), 0);
}

TEST(EmbeddedStatus, KeepsTheCodeWhenDetailsCannotBeCopied)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    // Built before the injection starts, so the failures strike the copying and not the making of
    // the partner.
    const tStatus2 partner = partnerFailure();
    u64 failuresSeen = 0;
    // Round n makes the nth allocation fail. If the constructor made three, rounds 1 to 3 would
    // fail and round 4 would run undisturbed and leave the loop. The limit of 64 only keeps the
    // loop finite.
    for (u64 n = 1; n < 64; ++n) {
        tMemFaultInjector::resetCount();
        tStatus2 status;
        bool complete = false;
        tStatus2 copy;
        {
            tScopedFaultInjection fault(n, tScopedFaultInjection::kFailOnce);
            tEmbeddedStatusStatusDescription embedded(partner, status);
            complete = embedded.isComplete();
            // Takes over the bare code alone, so the value can be checked after the description
            // and the injection have both ended.
            copy.setCode(embedded.getStatus().getCode());
        }
        const bool injected = tMemFaultInjector::failuresInjected() != 0;
        if (!injected) {
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_TRUE(complete);
            break;
        }
        ++failuresSeen;
        EXPECT_EQ(status.getCode(), -50352) << "allocation " << n;
        EXPECT_FALSE(complete) << "allocation " << n;
        EXPECT_EQ(copy.getCode(), -200284) << "allocation " << n;
    }
    // Without this the test would pass even if no allocation had ever been made to fail.
    EXPECT_GT(failuresSeen, 0u);
}

TEST(EmbeddedStatus, ARaiseShortOfMemoryNeverLosesTheCodes)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const tStatus2 partner = partnerFailure();
    tStatus2 local;
    const tEmbeddedStatusStatusDescription embedded(partner, local);
    bool sawIncompleteClone = false;
    for (u64 n = 1; n < 64; ++n) {
        tMemFaultInjector::resetCount();
        tStatus2 status;
        {
            // The scope covers the raise alone; the checks below allocate strings and must not be
            // struck.
            tScopedFaultInjection fault(n, tScopedFaultInjection::kFailOnce);
            status.raise(-223800, "brae", __FILE__, __LINE__, &embedded);
        }
        const bool injected = tMemFaultInjector::failuresInjected() != 0;
        ASSERT_EQ(status.getCode(), -223800) << "allocation " << n;
        // Null here means that the description itself could not be cloned. That is accepted, as
        // long as the outer code checked above is intact.
        const auto* found = tEmbeddedStatusStatusDescription::easyCast(status.getDescription());
        if (found != nullptr) {
            // Whatever was lost, the partner's code is there, and the text tells what is missing.
            EXPECT_EQ(found->getStatus().getCode(), -200284) << "allocation " << n;
            if (!found->isComplete()) {
                sawIncompleteClone = true;
                EXPECT_NE(status.toString().find("some details were lost"), std::string::npos);
            }
        }
        // The raise needed fewer than n allocations, so nothing was lost and the clone must be
        // whole.
        if (!injected) {
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->isComplete());
            expectSamePartner(found->getStatus(), partner);
            break;
        }
    }
    // At least one round must have hit the copying inside the clone; otherwise the branch for lost
    // details was never tried.
    EXPECT_TRUE(sawIncompleteClone);
}

} // namespace
