#pragma once
// The content kinds a load can ask for (the handler types are in core/CallBacks.h).
#include <any>
#include <string>

#include "core/CallBacks.h"

/// What a request delivers.
enum class ContentType { Text, Bytes, AudioClip, AssetBundle, AssetBundleManifest };
