#pragma once
#include <memory>
#include <string>

/// The product's identifiers and names, read from the tuning asset "CommonString" on first use, so that
/// another store build changes an asset and no code. The identifiers go to the outside services only:
/// nothing writes them to the log or the trace. A missing asset leaves them empty (and the services
/// warn that they are unconfigured).
class CommonString {
public:
    std::string facebookAppId;      ///< "FACEBOOK_APPID": the social service's app id (read by no game code)
    std::string savetoAlbumFolder;  ///< "SAVETO_ALBUM_FOLDER": the display name (read by no game code)
    std::string packageName;        ///< "PACKAGE_NAME": the Android application id, for the attribution start
    std::string descriptionName;    ///< "DESCRIPTION_NAME": the display name (read by no game code)
    std::string thisAppId;          ///< "THIS_APP_ID": the iOS app-store id, for the attribution start

    /// The social service's application id.
    static const std::string& FACEBOOK_APPID() { return inst().facebookAppId; }
    /// The product's display name, as the photo album folder.
    static const std::string& SAVETO_ALBUM_FOLDER() { return inst().savetoAlbumFolder; }
    /// The Android application id.
    static const std::string& PACKAGE_NAME() { return inst().packageName; }
    /// The product's display name.
    static const std::string& DESCRIPTION_NAME() { return inst().descriptionName; }
    /// The app's id in the iOS store.
    static const std::string& THIS_APP_ID() { return inst().thisAppId; }

    /// The held settings: loaded from "Tuning/CommonString" on first use; empty fields when missing.
    static const CommonString& inst();

private:
};
