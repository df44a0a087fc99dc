#pragma once
// FYX_VERSION and FYX_BUILD_NUMBER, string literals the build sets from app/CMakeLists.txt;
// a build that sets none shows "0".
#ifndef FYX_VERSION
#define FYX_VERSION "0"
#endif
#ifndef FYX_BUILD_NUMBER
#define FYX_BUILD_NUMBER "0"
#endif
