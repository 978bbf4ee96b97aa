/*
 * Builds, on first use, the byte runs that the ghost stream reader compares against and the writer
 * copies out. Run assembles each of them by appending single bytes, little-endian integers and
 * length-prefixed strings. A run stops just before a value that varies, such as best, _size or a
 * position id, so reader and writer handle those values between the runs.
 */
#include "ghost/GhostStreamLayout.h"

#include <string_view>

#include "ghost/GhostStreamNames.h"

namespace {

// Builds a run of the stream's bytes.
class Run {
public:
    Run& Byte(std::uint8_t b) {
        bytes.push_back(char(b));
        return *this;
    }
    Run& Int32(std::int32_t v) {
        // Lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) Byte(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Length-prefixed, the length 7 bits a byte in as few bytes as it takes (as both writers write it).
    Run& String(std::string_view s) {
        for (auto length = std::uint32_t(s.size());; length >>= 7) {
            if (length < 0x80) {
                Byte(std::uint8_t(length));
                break;
            }
            // The set top bit says that more length bytes follow; the cast drops what lies above
            // the low byte. The 131 characters of kGenericListName need two bytes, 83 01 in hex.
            Byte(std::uint8_t(length | 0x80));
        }
        bytes.append(s);
        return *this;
    }
    std::string bytes;
};

}  // namespace

const GhostStreamLayout& GhostStreamLayout::Get() {
    using namespace ghost_stream;
    // Initialised by the first call; a second thread arriving meanwhile waits until the runs are
    // complete.
    static const GhostStreamLayout layout = [] {
        constexpr std::int32_t kRootId = 1, kLibraryId = 2, kListId = 3, kArrayId = 4;
        constexpr std::uint8_t kPrimitive = 0, kSystemClass = 3, kClass = 4, kSingle = 11, kInt32 = 8;
        constexpr std::uint8_t kClassWithMembersAndTypes = 5, kSystemClassWithMembersAndTypes = 4, kBinaryArray = 7,
                               kLibraryRecord = 12;
        GhostStreamLayout l;
        l.header = Run().Byte(0).Int32(kRootId).bytes;
        l.root = Run()
                     .Int32(1).Int32(0)  // format 1.0
                     .Byte(kLibraryRecord).Int32(kLibraryId).String(kLibrary)
                     .Byte(kClassWithMembersAndTypes).Int32(kRootId).String(kListClassName).Int32(2)
                     .String("best").String("list")
                     .Byte(kPrimitive).Byte(kSystemClass).Byte(kSingle).String(kGenericListName).Int32(kLibraryId)
                     .bytes;
        // _items holds just a reference to id 4, so _size and _version follow this run directly
        // and the array's own record comes after them.
        l.list = Run()
                     .Byte(kMemberReference).Int32(kListId)
                     .Byte(kSystemClassWithMembersAndTypes).Int32(kListId).String(kGenericListName).Int32(3)
                     .String("_items").String("_size").String("_version")
                     .Byte(kClass).Byte(kPrimitive).Byte(kPrimitive).String(kItemArrayName).Int32(kLibraryId)
                     .Byte(kInt32).Byte(kInt32)
                     .Byte(kMemberReference).Int32(kArrayId)
                     .bytes;
        l.array = Run().Byte(kBinaryArray).Int32(kArrayId).Byte(0).Int32(1).bytes;  // one dimension, from 0
        l.elementType = Run().Byte(kClass).String(kItemClassName).Int32(kLibraryId).bytes;
        // Ends with the record type of the position's class record, because the id that comes next
        // depends on the sample count: -6 for one sample, -15 for ten.
        l.firstItem = Run()
                          .Byte(kClassWithMembersAndTypes).Int32(kFirstItemId).String(kItemClassName).Int32(3)
                          .String("position").String("rotation").String("time")
                          .Byte(kClass).Byte(kClass).Byte(kPrimitive)
                          .String(kVectorClassName).Int32(kLibraryId).String(kVectorClassName).Int32(kLibraryId)
                          .Byte(kSingle).Int32(kLibraryId)
                          .Byte(kClassWithMembersAndTypes)
                          .bytes;
        l.vectorLayout = Run()
                             .String(kVectorClassName).Int32(3).String("x").String("y").String("z")
                             .Byte(kPrimitive).Byte(kPrimitive).Byte(kPrimitive)
                             .Byte(kSingle).Byte(kSingle).Byte(kSingle).Int32(kLibraryId)
                             .bytes;
        return l;
    }();
    return layout;
}
