#include "services/CommonString.h"

#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"

VX_REGISTER_TUNING(CommonString, "CommonString", [](vx::FieldList<CommonString>& f) {
    f.Field("FACEBOOK_APPID", &CommonString::facebookAppId)
        .Field("SAVETO_ALBUM_FOLDER", &CommonString::savetoAlbumFolder)
        .Field("PACKAGE_NAME", &CommonString::packageName)
        .Field("DESCRIPTION_NAME", &CommonString::descriptionName)
        .Field("THIS_APP_ID", &CommonString::thisAppId);
});

const CommonString& CommonString::inst() {
    if (!_inst) {
        auto fresh = std::make_unique<CommonString>();
        vx::AssetStore::Get().LoadTuning(*fresh);
        _inst = std::move(fresh);
    }
    return *_inst;
}

void CommonString::ResetForTests() {
    _inst.reset();
}
