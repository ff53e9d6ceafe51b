/*
 * Binds the asset's keys to the fields and holds one instance, loaded on demand and dropped at
 * each run start.
 */
#include "services/CommonString.h"

#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"
#include "platform/core/RunState.h"

namespace {

std::unique_ptr<CommonString> s_inst;
// This destroys the object, so a reference obtained from inst() must not be kept across a run
// start.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] { s_inst.reset(); });

}  // namespace

VX_REGISTER_TUNING(CommonString, "CommonString", [](vx::FieldList<CommonString>& f) {
    f.Field("FACEBOOK_APPID", &CommonString::facebookAppId)
        .Field("SAVETO_ALBUM_FOLDER", &CommonString::savetoAlbumFolder)
        .Field("PACKAGE_NAME", &CommonString::packageName)
        .Field("DESCRIPTION_NAME", &CommonString::descriptionName)
        .Field("THIS_APP_ID", &CommonString::thisAppId);
});

const CommonString& CommonString::inst() {
    if (!s_inst) {
        auto fresh = std::make_unique<CommonString>();
        vx::AssetStore::Get().LoadTuning(*fresh);
        // Stored only after loading returns; if LoadTuning throws, the next call tries again.
        s_inst = std::move(fresh);
    }
    return *s_inst;
}
