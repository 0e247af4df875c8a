// window-layout-shell [FILE]: writes the window layout table as shell
// variables (to FILE, or else standard output), in pixels of each window's
// client area, for the end-to-end scripts to source.
// For each window W and each button or box N:
//   W_caption='…'   W_background='PICTURE'   W_size='WIDTH HEIGHT'
//   W_position='X Y' (empty: centred)
//   W_N='X Y WIDTH HEIGHT'
//   W_buttons=('NAME X Y W H HIGHLIGHT HX HY HW HH PICTURE' …)   in table order
//   W_boxes=(NAME …)                                               in tab order
// A highlight's size is its picture's: the pixels of its rectangle.
#include "WindowLayout.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string pixels(const layout::Rect& twips)
{
    const layout::Rect r = layout::toPixels(twips);
    return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.width) + ' '
        + std::to_string(r.height);
}

void print(std::FILE* out, std::string_view window, std::string_view name, const std::string& value)
{
    std::fprintf(out, "%.*s_%.*s=%s\n", int(window.size()), window.data(), int(name.size()), name.data(), value.c_str());
}

void print(std::FILE* out, const layout::Window& w)
{
    print(out, w.name, "caption", quoted(w.caption));
    print(out, w.name, "background", quoted(w.background));
    print(out, w.name, "size",
          quoted(std::to_string(layout::toPixels(w.clientWidth)) + ' ' + std::to_string(layout::toPixels(w.clientHeight))));
    print(out, w.name, "position",
          quoted(w.screenPosition ? std::to_string(layout::toPixels(w.screenPosition->x)) + ' '
                         + std::to_string(layout::toPixels(w.screenPosition->y))
                                  : std::string()));
    std::string buttons = "(";
    for (const layout::Button& b : w.buttons) {
        print(out, w.name, b.name, quoted(pixels(b.rect)));
        buttons += "\n    " + quoted(std::string(b.name) + ' ' + pixels(b.rect) + ' ' + std::string(b.highlight) + ' '
                                     + pixels(b.highlightRect) + ' ' + std::string(b.picture));
    }
    print(out, w.name, "buttons", buttons + "\n)");
    std::string boxes = "(";
    for (const layout::Box& b : w.boxes) {
        print(out, w.name, b.name, quoted(pixels(b.rect)));
        if (boxes.size() > 1)
            boxes += ' ';
        boxes += b.name;
    }
    print(out, w.name, "boxes", boxes + ")");
}

} // namespace

int main(int argc, char* argv[])
{
    std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "# The window layout in pixels, written by window-layout-shell from layout/WindowLayout.h.\n");
    for (const layout::Window* w : layout::kWindows)
        print(out, *w);
    return std::fclose(out) == 0 ? 0 : 1;
}
