/*
 * Implements the helpers declared in UiTestSupport.h: scratch folders under the temp directory,
 * PNG encoding through stb_image_write, archive fixtures written by libarchive, resetting the skin
 * source, and the headless Window. Window::Build creates a tree with CSkinBuilder, moves the root
 * into the manager, and returns a raw pointer into that tree. MakeArchive switches LC_CTYPE to a
 * UTF-8 locale while writing and restores the previous one afterwards.
 */
#include "UiTestSupport.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <clocale>
#include <fstream>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "uilib/LanguageStrings.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"

namespace SkinUITest {

ScratchFolder::ScratchFolder()
{
    // mkdtemp rewrites the XXXXXX in place, so after the call the string holds the directory it
    // created.
    std::string pattern = (std::filesystem::temp_directory_path() / "uilib-test-XXXXXX").string();
    // A throw here means the destructor never runs, so nothing is removed.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    const auto path = path_ / name;
    // Creates intermediate directories so that names such as "skin/Wnd.xml" can be written.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::filesystem::path ScratchFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    return Write(name, ToBytes(bytes));
}

std::string ToBytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& rgba)
{
    // Splits each 0xRRGGBBAA value into the bytes R, G, B, A, which is the order stb expects for 4
    // components.
    std::vector<uint8_t> raw;
    for (uint32_t p : rgba) {
        raw.push_back(static_cast<uint8_t>(p >> 24));
        raw.push_back(static_cast<uint8_t>(p >> 16));
        raw.push_back(static_cast<uint8_t>(p >> 8));
        raw.push_back(static_cast<uint8_t>(p));
    }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, width, height, 4, raw.data(), width * 4);
    return png;
}

std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba)
{
    return EncodePng(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), rgba));
}

std::vector<uint8_t> MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                 SkinUI::SkinArchive::Format format)
{
    // A fixed 16 MiB buffer that every fixture must fit into; used receives the number of bytes
    // actually written.
    std::vector<uint8_t> buffer(16 << 20);
    size_t used = 0;
    // libarchive writes non-ASCII names only in a UTF-8 locale; the reader needs none.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    archive* writer = archive_write_new();
    if (format == SkinUI::SkinArchive::Format::SevenZip) archive_write_set_format_7zip(writer);
    else archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    for (const auto& [name, bytes] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_write_header(writer, entry);
        archive_write_data(writer, bytes.data(), bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    std::setlocale(LC_CTYPE, previous.c_str());
    // Trims the buffer to the bytes written.
    buffer.resize(used);
    return buffer;
}

void UseSkinFolder(const std::filesystem::path& folder)
{
    // An empty, uncached archive name means no archive, so reads go to the folder.
    SkinUI::SetSkinArchive(L"", false);
    SkinUI::SetArchiveFormat7z(false);
    SkinUI::SetSkinFolder(folder.wstring());
    SkinUI::ClearLanguageStrings();
}

Window::Window(int width, int height) : host(width, height), canvas(width, height)
{
    manager.Init(&host, L"test");
}

Window::~Window() = default;

SkinUI::CControlUI* Window::Build(const std::wstring& markup, SkinUI::IDialogBuilderCallback* callback)
{
    SkinUI::CSkinBuilder builder;
    SkinUI::ControlPtr root = builder.Create(markup, callback, &manager);
    SkinUI::CControlUI* built = root.get();
    // The tree is attached only on success; a failed build returns null and leaves the manager
    // untouched.
    if (root) Attach(std::move(root));
    return built;
}

void Window::Attach(SkinUI::ControlPtr root)
{
    manager.AttachRoot(std::move(root));
}

void Window::PaintAll()
{
    const SkinUI::SIZE size = host.GetClientSize();
    canvas.Clear();
    // Paints the rectangle from (0, 0) to the host's client size onto a cleared canvas.
    manager.Paint(canvas, SkinUI::RECT{0, 0, size.cx, size.cy});
}

size_t NotificationLog::Count(const std::wstring& type) const
{
    size_t n = 0;
    // Each comparison adds 1 when the types match and 0 otherwise.
    for (const auto& e : entries) n += e.type == type;
    return n;
}

} // namespace SkinUITest
