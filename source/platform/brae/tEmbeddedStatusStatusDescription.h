// A status description that carries a copy of the partner's status inside 223800 or -223800.
#pragma once

#include "beck/classIdentity.h"
#include "moss/iStatusDescription.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBRAE100 {

// When the partner side of a buffer has finished (warning 223800) or failed (error -223800), the
// side that notices raises that code with this description, so that its caller can still learn
// the partner's own status: its code and, when it had one, its origin record and description.
//
//   tEmbeddedStatusStatusDescription embedded(partnerStatus, status);
//   status.raise(223800, "brae", __FILE__, __LINE__, &embedded);
//   ...
//   if (const auto* found = tEmbeddedStatusStatusDescription::easyCast(status.getDescription()))
//       partner = found->getStatus();
//
// The raise keeps its own clone, so the local description may go right after it. Statuses may
// be nested: the embedded status may itself carry an embedded status.
class TARN_PLATFORM_EXPORT tEmbeddedStatusStatusDescription : public iStatusDescription
{
public:
    NBECK_IDENTITY_ROOT(tEmbeddedStatusStatusDescription)

    // The embedded code is always kept. When status already holds an error nothing is embedded
    // (success). -50352 when the origin record of the embedded status could not be copied; the
    // code is embedded all the same and the description says that details were lost.
    tEmbeddedStatusStatusDescription(const tStatus2& statusToEmbed, tStatus2& status) noexcept;
    ~tEmbeddedStatusStatusDescription() override;
    tEmbeddedStatusStatusDescription(const tEmbeddedStatusStatusDescription&) = delete;
    tEmbeddedStatusStatusDescription& operator=(const tEmbeddedStatusStatusDescription&) = delete;

    // The partner's status as it was embedded.
    const tStatus2& getStatus() const noexcept { return _embedded; }
    // False when details of the partner's status (origin, description) were lost to a shortage
    // of memory; the code itself is never lost.
    bool isComplete() const noexcept { return _complete; }

    // The description as this class, or null when it is of another class (or null).
    static const tEmbeddedStatusStatusDescription*
    easyCast(const iStatusDescription* description) noexcept;
    // Copies the status embedded in status's description into partner (success when status
    // carries none) and returns whether one was found.
    static bool extractEmbeddedStatus(const tStatus2& status, tStatus2& partner) noexcept;

    // A copy of the same class; when the embedded origin cannot be copied the copy keeps the
    // code and is marked incomplete. Null only when the copy itself cannot get memory.
    iStatusDescription* cloneDescription() const noexcept override;
    // No numbered entries of its own: the embedded status keeps its entries.
    u32 getEntryCount() const noexcept override { return 0; }
    const tStatusDescriptionEntry* getEntry(u32 index) const noexcept override;
    // " {embedded: <the embedded status's text>}".
    void appendText(std::string& text) const override;

private:
    // Index at which getEntry answers with the address of a private entry: it identifies this
    // class through the description interface, which has no class identity of its own. Other
    // descriptions may answer this index with anything but that address.
    static constexpr u32 kIdentityProbeIndex = 0xFFFFFFFFu;

    tEmbeddedStatusStatusDescription() noexcept = default;
    // Takes code and record of source; false when the record could not be copied.
    bool _embed(const tStatus2& source) noexcept;

    tStatus2 _embedded;
    bool _complete = true;
};

} // namespace nBRAE100
