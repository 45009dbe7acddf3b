#include "element_test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace element_test {

TTempFile::TTempFile()
{
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("varnolt-elements-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "record.bin").string();
}

TTempFile::~TTempFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TTempFile::WriteBytes(const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TTempFile::ReadBytes() const
{
    std::ifstream in(path_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CRungParameters DefaultParameters(const TTempFile& where, double characterHeight)
{
    CRungParameters parameters(where.Folder() + "/missing.ini");
    parameters.SetCharacterHeight(characterHeight);
    return parameters;
}

std::vector<std::string> Shapes(const TRecordingDevice& device)
{
    auto point = [](TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    std::vector<std::string> shapes;
    for (const TCanvasOp& op : device.Ops()) {
        switch (op.kind) {
        case TCanvasOpKind::Line:
            shapes.push_back("L " + point(op.p1) + "-" + point(op.p2));
            break;
        case TCanvasOpKind::Rectangle:
            shapes.push_back("R " + point(op.rect.TopLeft()) + "-" + point(op.rect.BottomRight()));
            break;
        case TCanvasOpKind::Text:
            shapes.push_back("T " + point(op.p1) + " " + op.text);
            break;
        default:
            shapes.push_back(ToString(op));
            break;
        }
    }
    return shapes;
}

} // namespace element_test
