// The compose component: the catalogue of transitions by category. The transform engine draws
// them (element ImageCompose-Render).
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "platform/com/ComObject.h"

// Lets a caller walk the transitions by position: first the categories, then the effects in each,
// then the identifier of the chosen one. That identifier goes into the effectid attribute of the
// script element, which is how the choice reaches the transform engine; this class handles no
// pictures.
class CImageCompose3 : public vpcom::ComObject<CImageCompose3, IImageCompose3> {
public:
    static const CLSID& ClassId() { return CLSID_ImageCompose3(); }

    HRESULT SetComposeParam(const char* name, LONG value) override;
    HRESULT get_TilesWidth(LONG* value) override;
    HRESULT get_TilesHeight(LONG* value) override;
    HRESULT GetCategoriesCount(LONG* count) override;
    HRESULT GetCategoryName(LONG category, std::string* name) override;
    HRESULT GetEffectsCount(LONG category, LONG* count) override;
    HRESULT GetEffectName(LONG category, LONG effect, std::string* name) override;
    HRESULT GetEffectAt(LONG category, LONG effect, LONG* id) override;

private:
    LONG effectsType_ = 0;
};
