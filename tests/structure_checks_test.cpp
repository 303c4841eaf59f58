// Every format's structure check, by its record alone: the image the
// samples make passes; each byte that a field's rule fixes, changed, is a
// fault at that byte; the bytes that are the user's or the loader's are
// none; a file of another size is faulted at its end first. A format added
// to the registry is checked here with no line changed.
#include "checks/structure_checks.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "pipeline/pipeline.hpp"

namespace zolvane {
namespace {

const PipelineImages& made() {
    static PipelineImages images;
    static const bool once = [] {
        const std::filesystem::path dir = ZOLVANE_EXAMPLES_DIR;
        std::FILE* program = std::fopen((dir / "zolvane.bin").string().c_str(), "rb");
        std::FILE* patch = std::fopen((dir / "patch.bin").string().c_str(), "rb");
        std::FILE* loader = std::fopen((dir / "loader.bin").string().c_str(), "rb");
        OpenedInputs opened = {program, patch, loader};
        const PipelineResult result = make_images(opened, images);
        for (std::FILE* file : {program, patch, loader}) {
            if (file != nullptr) std::fclose(file);
        }
        return result.step == PipelineStep::made;
    }();
    EXPECT_TRUE(once);
    return images;
}

// The first byte of `field` that its rule fixes, and whether a change of it
// is a fault.
struct Probe {
    std::size_t at;
    bool fault;
};

Probe probe_of(const Field& field) {
    const bool fixed = field.rule != FieldRule::loader && field.tolerated_words == nullptr;
    return {field.offset + field.free_length, fixed};
}

TEST(StructureChecks, EachFieldOfEachFormatByItsRule) {
    for (const ImageFormat& format : kImageFormats) {
        SCOPED_TRACE(format.file_name);
        const auto image = image_of(made().images, format.kind);
        ASSERT_EQ(image.size(), format.size);
        std::vector<std::uint8_t> bytes(image.begin(), image.end());
        const ImageStructure good = check_structure(format.kind, bytes, bytes.size());
        EXPECT_EQ(good.check.result, Result::passed);
        EXPECT_EQ(good.check.fault_count, 0u);
        EXPECT_FALSE(good.users_value);
        for (const Field& field : format.fields) {
            SCOPED_TRACE(field.name);
            const Probe probe = probe_of(field);
            bytes[probe.at] ^= 0x5A;
            const ImageStructure changed = check_structure(format.kind, bytes, bytes.size());
            if (probe.fault) {
                ASSERT_EQ(changed.check.fault_count, 1u);
                EXPECT_EQ(changed.check.faults[0].place.offset, probe.at);
            } else {
                EXPECT_EQ(changed.check.fault_count, field.tolerated_words == nullptr ? 0u : 1u);
            }
            bytes[probe.at] ^= 0x5A;
            // The user's bytes of a field are passed over.
            if (field.free_length > 0) {
                bytes[field.offset] ^= 0x5A;
                EXPECT_EQ(check_structure(format.kind, bytes, bytes.size()).check.fault_count, 0u);
                bytes[field.offset] ^= 0x5A;
            }
            // The value the user may set is no fault, but told.
            if (field.tolerated_words != nullptr) {
                bytes[field.offset] = static_cast<std::uint8_t>(field.tolerated);
                const ImageStructure set = check_structure(format.kind, bytes, bytes.size());
                EXPECT_EQ(set.check.fault_count, 0u);
                EXPECT_TRUE(set.users_value);
                bytes[field.offset] = image[field.offset];
            }
        }
        for (const std::uint64_t size : {format.size - 1, format.size + 1}) {
            const Check sized = check_structure(format.kind, bytes, size).check;
            ASSERT_GE(sized.fault_count, 1u);
            EXPECT_EQ(sized.faults[0].place.area, Area::file);
            EXPECT_EQ(sized.faults[0].place.offset, std::min<std::uint64_t>(size, format.size));
        }
    }
}

}  // namespace
}  // namespace zolvane
