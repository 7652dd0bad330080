/*
 * Answers the program's questions about Windows. The module's own path and the wide command line
 * are read once in the constructor; folders, the registry's program-files value and the version
 * are queried afresh on each call. A folder lookup that fails gives an empty path or no value
 * rather than an error, except the temporary folder, which falls back to the standard library's.
 * The instance guard and the password changer are owned objects whose destructors release the
 * semaphore handle and the loaded library. The application title is a process-wide string set
 * before any window exists.
 */
#include "platform/win32/Win32System.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "base/FileAccess.h"
#include "package/PackageExtractor.h"
#include "platform/win32/WinText.h"

namespace lumevra {

namespace {

// Grows the buffer by doubling until the path fits, because a result equal to the buffer size
// means the path was cut short. On failure, or once the buffer reaches 32768 characters, the path
// is empty.
std::filesystem::path ModuleFile() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(buffer.substr(0, n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Argument 0 is the program itself and is left out; the rest become UTF-8. A command line that
// cannot be split gives no arguments.
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(argv[i]));
  LocalFree(argv);
  return args;
}

// Holds the semaphore handle for its whole life, whether this run created the semaphore or opened
// one that was already there; existed_ records which of the two happened.
class SemaphoreGuard final : public InstanceGuard {
public:
  SemaphoreGuard(HANDLE handle, bool existed) : handle_(handle), existed_(existed) {}
  ~SemaphoreGuard() override { CloseHandle(handle_); }
  bool AlreadyExists() const override { return existed_; }

private:
  HANDLE handle_;
  bool existed_;
};

// PwdChangePasswordA(regkey, hwnd, reserved, reserved).
using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);

// Keeps MPR.DLL loaded for as long as entry_ may be called, and frees it when destroyed.
class MprPasswordChanger final : public PasswordChanger {
public:
  MprPasswordChanger(HMODULE library, PwdChangePasswordA entry) : library_(library), entry_(entry) {}
  ~MprPasswordChanger() override { FreeLibrary(library_); }
  void ChangePassword(intptr_t ownerWindow) override {
    entry_("SCRSAVE", reinterpret_cast<HWND>(ownerWindow), 0, nullptr);
  }

private:
  HMODULE library_;
  PwdChangePasswordA entry_;
};

}  // namespace

// A result of MAX_PATH or more means the folder did not fit, so it counts as unknown, just like a
// failure (0).
std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring folder(buffer, n);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

Win32System::Win32System() : programFile_(ModuleFile()), arguments_(CommandLineArguments()) {}

// GetTempPathW gives the length without the terminator, or the size it would need when the buffer
// is too small; either failure falls back to the standard library's temporary folder.
std::filesystem::path Win32System::TempFolder() const {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH + 1) return std::filesystem::temp_directory_path();
  return std::filesystem::path(std::wstring(buffer, n));
}

namespace {
// Set once at start-up, before any window exists.
std::wstring g_applicationTitle;
}  // namespace

std::wstring ApplicationTitle() { return g_applicationTitle; }

void Win32System::SetApplicationTitle(const std::string& title) { g_applicationTitle = Utf8ToWide(title); }

std::filesystem::path Win32System::CreateExtractionFolder() {
  // The single-instance guard keeps a second run out, so whatever stands in
  // the folder was left by an earlier run that ended without cleaning up.
  // (Without a guard, which the start-up allows when the system gives none,
  // a second run would empty the first one's folder.)
  return CreateFreshFolder(TempFolder() / programFile_.filename());
}

std::filesystem::path Win32System::ErrorLogFile() const {
  // concat appends to the file name itself, so saver.scr becomes saver.scr.log.
  return TempFolder() / std::filesystem::path(programFile_.filename()).concat(L".log");
}

std::filesystem::path Win32System::UserSettingsFolder() const {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)) || buffer[0] == 0)
    return {};
  return std::filesystem::path(buffer) / L"Lumevra";
}

bool Win32System::CanReplaceFile(const std::filesystem::path& file) const { return lumevra::CanReplaceFile(file); }

std::optional<std::filesystem::path> Win32System::DocumentsFolder() const {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buffer)) || buffer[0] == 0)
    return std::nullopt;
  std::wstring folder(buffer);
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return std::filesystem::path(folder);
}

std::optional<std::filesystem::path> Win32System::ProgramFilesValue() const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  wchar_t buffer[MAX_PATH + 1] = {};
  // One character of the zeroed buffer is held back, so a value that fills the rest still ends in
  // a terminator.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const LONG result =
      RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // The size is in bytes and usually counts the stored terminator, which the loop below strips
  // along with any other trailing zeros.
  std::wstring value(buffer, size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  if (value.empty()) return std::nullopt;
  if (value.back() != L'\\') value += L'\\';
  return std::filesystem::path(value);
}

std::optional<OsVersionInfo> Win32System::OsVersion() const {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  bool known = false;
  // RtlGetVersion is looked up at run time; GetVersionExW is used only when it is absent or does
  // not return 0.
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    known = rtlGetVersion != nullptr && rtlGetVersion(&info) == 0;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!known) known = GetVersionExW(&info) != 0;
#pragma GCC diagnostic pop
  if (!known) return std::nullopt;
  OsVersionInfo v;
  v.family = info.dwPlatformId == VER_PLATFORM_WIN32_NT        ? uint32_t{OsVersionInfo::WinNT}
             : info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? uint32_t{OsVersionInfo::Win9x}
                                                                : 0;
  v.major = info.dwMajorVersion;
  v.minor = info.dwMinorVersion;
  v.servicePack = WideToUtf8(info.szCSDVersion);
  return v;
}

std::unique_ptr<InstanceGuard> Win32System::CreateInstanceGuard(const std::string& name) {
  // Initial count 0 and maximum 1: the semaphore serves only as a named marker and is never waited
  // on here.
  HANDLE handle = CreateSemaphoreW(nullptr, 0, 1, Utf8ToWide(name).c_str());
  if (handle == nullptr) return nullptr;
  // Must be read right after CreateSemaphoreW, because an existing semaphore is also returned as a
  // valid handle and only the last error tells the two cases apart.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;  // 183
  return std::make_unique<SemaphoreGuard>(handle, existed);
}

std::unique_ptr<PasswordChanger> Win32System::LoadPasswordChanger() {
  const std::wstring folder = SystemFolder();
  // Loaded by full path from the system folder. When the library is present but its entry point is
  // missing, the library is released at once and no changer is made.
  HMODULE library = LoadLibraryW((folder + L"MPR.DLL").c_str());
  if (library == nullptr) return nullptr;
  auto entry =
      reinterpret_cast<PwdChangePasswordA>(reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
  if (entry == nullptr) {
    FreeLibrary(library);
    return nullptr;
  }
  return std::make_unique<MprPasswordChanger>(library, entry);
}

}  // namespace lumevra
