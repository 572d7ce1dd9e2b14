// The embedded partner status: copying it faithfully, finding it again, rendering it.
#include "brae/tEmbeddedStatusStatusDescription.h"
#include "brae/braeStatus.h"

#include <exception>
#include <new>

namespace nBRAE100 {

// Stores a second status inside a description and recovers it later from a status that carries
// that description. The constructor and cloneDescription both copy through _embed, which notes in
// _complete whether the record or its description went missing on the way. easyCast recognises the
// class by asking getEntry for a reserved index and comparing the address it returns, and
// extractEmbeddedStatus builds on that.
NBECK_DEFINE_IDENTITY(tEmbeddedStatusStatusDescription);

namespace {

// Only its address matters; see kIdentityProbeIndex.
const tStatusDescriptionEntry& identityProbe() noexcept
{
    static const tStatusDescriptionEntry probe;
    return probe;
}

} // namespace

tEmbeddedStatusStatusDescription::tEmbeddedStatusStatusDescription(const tStatus2& statusToEmbed,
                                                                   tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (!_embed(statusToEmbed))
        status.raise(kStatusOutOfMemory, "brae", __FILE__, __LINE__);
}

tEmbeddedStatusStatusDescription::~tEmbeddedStatusStatusDescription() = default;

bool tEmbeddedStatusStatusDescription::_embed(const tStatus2& source) noexcept
{
    // A copy of a status whose record cannot be allocated keeps the bare code.
    _embedded = source;
    // The loss shows only by comparing source and copy. A source that had no record to begin with
    // counts as complete.
    const bool recordLost =
        source.getImplementation() != nullptr && _embedded.getImplementation() == nullptr;
    const tStatusImplementation* record = _embedded.getImplementation();
    // Tested only when the record itself arrived, since a lost record already covers its
    // description.
    const bool descriptionLost =
        record != nullptr && record->description == nullptr && source.getDescription() != nullptr;
    if (recordLost || descriptionLost)
        _complete = false;
    return !recordLost && !descriptionLost;
}

const tEmbeddedStatusStatusDescription*
tEmbeddedStatusStatusDescription::easyCast(const iStatusDescription* description) noexcept
{
    // Null is ruled out first because the probe is a virtual call on the object. Only a matching
    // address justifies the static_cast below.
    if (description == nullptr || description->getEntry(kIdentityProbeIndex) != &identityProbe())
        return nullptr;
    return static_cast<const tEmbeddedStatusStatusDescription*>(description);
}

bool tEmbeddedStatusStatusDescription::extractEmbeddedStatus(const tStatus2& status,
                                                             tStatus2& partner) noexcept
{
    const tEmbeddedStatusStatusDescription* found = easyCast(status.getDescription());
    if (found == nullptr) {
        partner.clear();
        return false;
    }
    partner = found->getStatus();
    return true;
}

iStatusDescription* tEmbeddedStatusStatusDescription::cloneDescription() const noexcept
{
    auto* copy = new (std::nothrow) tEmbeddedStatusStatusDescription;
    if (copy == nullptr)
        return nullptr;
    // The result can be ignored, because _embed records a loss in the copy's own _complete.
    copy->_embed(_embedded);
    // An earlier loss must be carried over: _embed compares with the already reduced status and
    // would find nothing missing.
    copy->_complete = copy->_complete && _complete;
    return copy;
}

const tStatusDescriptionEntry* tEmbeddedStatusStatusDescription::getEntry(u32 index) const noexcept
{
    // getEntryCount is 0, so a loop over the entries never meets the probe.
    return index == kIdentityProbeIndex ? &identityProbe() : nullptr;
}

void tEmbeddedStatusStatusDescription::appendText(std::string& text) const
{
    text += " {embedded: ";
    // toString gives an empty text only when memory is short; the code is still worth showing.
    std::string inner = _embedded.toString();
    if (inner.empty())
        inner = "code " + std::to_string(_embedded.getCode());
    text += inner;
    if (!_complete)
        text += " {some details were lost: memory was short}";
    text += "}";
}

} // namespace nBRAE100
