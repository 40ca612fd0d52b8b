/*
 * Finds the shown windows of one process on the X server, reads the single stretch of the root
 * window that encloses them and stores it as a PNG. WriteWindowShot drives the steps: WindowsOf
 * gathers rectangles from the children of the root, these are clipped to the screen and joined
 * into one box, and just the pixels inside a rectangle are copied before WritePng saves them. Each
 * X request is waited for on the spot. A failed one leaves out a window or ends the shot with
 * false, and the connection is closed on both outcomes.
 */
#include "platform/crash/WindowShot.h"

#include "platform/win/TempFolder.h"

#include <png.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace crash {

namespace {

struct Rect {
    int x, y, w, h;
};

// xcb hands out replies allocated with malloc that the caller must release, so the deleter is free
// and not delete. A null reply is fine to hold and tests as false.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The process id a window carries, or -1.
long WindowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom)
{
    // Asks for one 32-bit unit at most. A window without the property, or with one of another
    // type, answers with no value, so the length test turns both into -1.
    auto reply = Take(xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return -1;
    return static_cast<long>(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
}

// Viewable is stricter than mapped: a mapped window inside an unmapped parent does not count. A
// window destroyed since the tree was read gives no reply and counts as hidden.
bool IsShown(xcb_connection_t* c, xcb_window_t window)
{
    auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The shown top-level windows of the process, in root coordinates. A window manager's frame
// (a child of the root without the id) counts when one of its children carries it.
std::vector<Rect> WindowsOf(xcb_connection_t* c, xcb_window_t root, long pid, xcb_atom_t pidAtom)
{
    std::vector<Rect> rects;
    auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return rects;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t top = children[i];
        if (!IsShown(c, top)) continue;
        // A window without an id yields -1, which equals no real process id, so it goes on to the
        // search among its children.
        bool ours = WindowPid(c, top, pidAtom) == pid;
        if (!ours) {
            // The search goes one level down. When a child matches, the rectangle stored below is
            // still that of the outer window, so the frame's decorations are in the picture.
            auto inner = Take(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
            if (!inner) continue;
            const xcb_window_t* clients = xcb_query_tree_children(inner.get());
            for (int j = 0; j < xcb_query_tree_children_length(inner.get()) && !ours; ++j)
                ours = WindowPid(c, clients[j], pidAtom) == pid;
        }
        if (!ours) continue;
        auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
        if (!geometry) continue;
        // X gives the position of the border's outer corner but a size without the border, so the
        // border is added on both sides: 200 wide with a border of 2 takes up 204.
        const int border = geometry->border_width;
        rects.push_back({geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border});
    }
    return rects;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    const int fd = win::CreateFreshFile(path);
    if (fd < 0) return false;
    // The stream owns the descriptor only once fdopen has succeeded; until then it must be closed
    // by hand.
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero. The
    // block is skipped, ok stays false and the clean-up below still runs.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rows are packed without padding, three bytes a pixel: in a picture 100 wide, row 2
        // starts at byte 600.
        for (int y = 0; y < height; ++y)
            png_write_row(png, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the expression so that the file is closed even after a PNG error. It
    // also flushes the buffer, so a full disk may show only here; a partial picture is then
    // removed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

bool WriteWindowShot(long pid, const std::string& path)
{
    if (path.empty() || !std::getenv("DISPLAY")) return false;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that object must be released too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    bool written = false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The screen number comes from DISPLAY: ":0.1" gives 1 and so one step. If the list ends
    // early, rem is 0 and the tests below refuse the shot.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    int bitsPerPixel = 0;
    // Depth counts the meaningful bits, not the stored ones; depth 24 is commonly stored in 32.
    // With no matching format the value stays 0 and the shot is refused.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (screens.rem && formats.data->depth == screens.data->root_depth) bitsPerPixel = formats.data->bits_per_pixel;
    const char atomName[] = "_NET_WM_PID";
    // The 1 means "only if it exists": when no program has made the atom, no window can carry it.
    // The length leaves out the closing zero byte.
    auto atom = Take(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof atomName - 1, atomName), nullptr));
    // Only the common true-colour layout (32 bits per pixel, blue in the lowest byte) is read.
    if (screens.rem && atom && atom->atom != XCB_NONE && bitsPerPixel == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
        const xcb_screen_t* screen = screens.data;
        std::vector<Rect> rects = WindowsOf(c, screen->root, pid, atom->atom);
        // The server rejects an image request that reaches outside the screen, so each rectangle
        // is clipped first. The far edges are taken before x and y move: x -10 with width 100
        // gives right 90, then x 0 and width 90.
        for (Rect& r : rects) {
            const int right = std::min<int>(r.x + r.w, screen->width_in_pixels);
            const int bottom = std::min<int>(r.y + r.h, screen->height_in_pixels);
            r.x = std::max(r.x, 0);
            r.y = std::max(r.y, 0);
            r.w = right - r.x;
            r.h = bottom - r.y;
        }
        // A window wholly off the screen ends with no positive size: x 2000 on a screen 1920 wide
        // gives width -80.
        rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Rect& r) { return r.w <= 0 || r.h <= 0; }),
                    rects.end());
        if (!rects.empty()) {
            int left = rects[0].x, top = rects[0].y, right = left + rects[0].w, bottom = top + rects[0].h;
            for (const Rect& r : rects) {
                left = std::min(left, r.x);
                top = std::min(top, r.y);
                right = std::max(right, r.x + r.w);
                bottom = std::max(bottom, r.y + r.h);
            }
            const int width = right - left, height = bottom - top;
            auto image = Take(xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(left),
                              static_cast<int16_t>(top), static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                              ~0u),
                nullptr));
            // The size test keeps the copy below from reading past the end of the reply, at four
            // bytes a pixel.
            if (image && xcb_get_image_data_length(image.get()) >= width * height * 4) {
                const uint8_t* pixels = xcb_get_image_data(image.get());
                std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0x80);
                for (const Rect& r : rects)
                    for (int y = r.y - top; y < r.y - top + r.h; ++y)
                        for (int x = r.x - left; x < r.x - left + r.w; ++x) {
                            // Both buffers start at the box's corner and share its width, so one
                            // index serves both: x 5, y 1 in a box 100 wide is pixel 105, byte 420
                            // in the source and 315 in the result.
                            const uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                            uint8_t* q = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
                            // The source holds blue, green, red and a spare byte; the PNG takes
                            // red first.
                            q[0] = p[2];
                            q[1] = p[1];
                            q[2] = p[0];
                        }
                written = WritePng(path, width, height, rgb);
            }
        }
    }
    xcb_disconnect(c);
    return written;
}

}  // namespace crash
