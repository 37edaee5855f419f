#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/LSLens.h"

// What every effect lens shares: a one-filter chain of filter type F, and hooks that reach that
// filter only while the lens is loaded (effectFilter() is nullptr otherwise, so a value, the
// picture-mode flag or faces sent to an unloaded lens change nothing).
//
// This template adds no run-time identity: a lens writes TN_OBJECT(LSSomeLens, LSLens), stays a
// direct LSLens subclass by name, and answers only the hooks where it differs from LSLens.
// Hooks run on the main thread.
template <class F>
class LSEffectLens : public LSLens {
public:
    std::shared_ptr<F> effectFilter() const { return std::dynamic_pointer_cast<F>(singleFilter()); }

protected:
    LSEffectLens() = default;

    // The body of loadLens(): makes F with its defaults, lets `setUp` apply the lens's initial
    // parameters and stores it as the chain. Nothing is stored when the shader fails to build.
    std::shared_ptr<F> loadEffectFilter(const std::function<void(F&)>& setUp = nullptr) {
        auto filter = F::create();
        if (!filter) return nullptr;
        if (setUp) setUp(*filter);
        setSingleFilter(filter);
        return filter;
    }

    // Runs `change` on the filter while the lens is loaded.
    void withEffectFilter(const std::function<void(F&)>& change) const {
        if (auto filter = effectFilter()) change(*filter);
    }

    // The face-slot mapping of a face filter (F has count, orientation and slots): the filter
    // takes the lens's input orientation where it reads one, and as its count the number of faces
    // it is given, only the first unless the lens uses multiple faces; `fillSlot` puts face k into
    // slot k. Slots beyond the faces keep their values.
    using SlotFiller = std::function<void(F& filter, int slot, const media::FaceFeature& face)>;
    void mapFacesToSlots(const std::vector<media::FaceFeature>& faces, const SlotFiller& fillSlot) {
        auto filter = effectFilter();
        if (!filter || faces.empty()) return;
        if (filter->hasOrientation()) filter->setOrientation(inputOrientation());
        const int count = useMultipleFaceDetection() ? int(faces.size()) : 1;
        filter->setCount(count);
        for (int k = 0; k < std::min(count, int(F::kSlots)); ++k) fillSlot(*filter, k, faces[k]);
    }
};
