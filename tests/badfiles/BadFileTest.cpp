// Files someone hands the game (scenes, templates, timelines): each bad one is refused
// with a message naming the file and what is wrong in it, nothing of it stays in the
// scene, and the game goes on. One row per fault.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempDir.h"
#include "TestComponents.h"
#include "platform/core/Log.h"
#include "platform/automation/InputTimeline.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TemplateRef.h"
#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextRaster.h"
#include "platform/ui/UiComponents.h"

namespace sky {
namespace {

// Picks the branch of BadFileTest::Load a row goes through, and with it whether `text` is file
// contents, a path or a scene name.
enum class Loader {
  Scene,     // `text` is a scene file's contents
  SceneAt,   // `text` is the path of a scene file; "$TMP" stands for the test's own folder
  Timeline,  // `text` is an input timeline's contents
  TimelineAt,
  Instantiate,  // `text` is a template path, instantiated by code
  SceneByName,  // `text` is what --scene names: a scene of the build list, or a file
  SceneInBackground,  // `text` is a scene file's contents, loaded by the background loader
};

// One row of the table. `text` and `messageParts` may both hold "$TMP", since both go through
// Expand before use. `what` also becomes the test's name, so two rows must still differ once their
// punctuation and spaces have turned to underscores.
struct BadFile {
  const char* what;
  Loader loader;
  std::string text;
  std::vector<std::string> messageParts;  // each must appear in the error
};

// GoogleTest finds this by argument type and prints the row's description in its output instead of
// the struct's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.what; }

// A scene whose one component has the given fields.
std::string WithFields(const std::string& type, const std::string& fields) {
  // Both strings are pasted in unescaped: `fields` must be a whole JSON object with its braces,
  // such as {"speed": 1e300}. This lets a row write number texts that a JSON library might not
  // produce.
  return R"({"objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}";
}

// A scene whose one object has the given keys besides its name.
std::string WithKeys(const std::string& keys) { return R"({"objects": [{"name": "A", )" + keys + "}]}"; }

// Objects nested `depth` deep, each the only child of the one above.
std::string Nested(int depth) {
  // Nested(2) gives {"objects": [{"name": "A", "children": [{"name": "A", "children": []}]}]}: the
  // innermost object has an empty child list, so `depth` is exactly the number of objects.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "A", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// The name is 305 characters long with its extension. It is defined above kBadFiles because
// globals of one source file are initialised in order and the table's rows copy it.
const std::string kLongName = std::string(300, 'n') + ".json";  // one part past the system's 255

// Wraps a single event, which is why the rows expect the error to point at events[0].
std::string Timeline(const std::string& event) { return R"({"events": [)" + event + "]}"; }

class BadFileTest : public ::testing::TestWithParam<BadFile> {
 protected:
  // Component types are registered first so that scenes can name them. The template cache is
  // emptied after the content root changes, so a template cached under the previous root cannot
  // answer for a path under this one.
  void SetUp() override {
    RegisterUiComponents();
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    test::RegisterTestComponents();
    Content::SetRoot(SKY_TEST_DATA_DIR);
    TemplateRef::ClearCache();
    // Nobody writes to this pipe. An ordinary blocking open for reading would wait for a writer,
    // so a loader that skipped the file type check would hang here instead of failing.
    ASSERT_EQ(::mkfifo((temp / "fifo.json").c_str(), 0600), 0);
    // 65u << 20 is 68157440 bytes. resize_file needs an existing file, hence MakeFile first.
    std::filesystem::resize_file(MakeFile(temp / "huge.json"), 65u << 20);  // sparse: costs no disk
  }
  // The temporary stream is closed at the end of its statement, so the two bytes are on file
  // before the caller resizes it.
  static std::filesystem::path MakeFile(const std::filesystem::path& p) {
    std::ofstream(p) << "{}";
    return p;
  }
  // The content root and the template cache outlive the fixture, so they are put back for tests
  // that run later in the same process.
  void TearDown() override {
    Content::SetRoot(SKY_TEST_CONTENT_DIR);
    TemplateRef::ClearCache();
  }

  // Replaces each marker in turn, searching from the start again after every replacement. It ends
  // only if the folder's own path does not contain "$TMP".
  std::string Expand(std::string text) const {
    for (size_t at; (at = text.find("$TMP")) != std::string::npos;) text.replace(at, 4, temp.path().string());
    return text;
  }

  // Brings the different loaders to one Status: a success means the bad file was accepted, a
  // failure carries the message to search. Only `text` is expanded here; the test expands the
  // message parts itself.
  Status Load(const BadFile& bad) {
    const std::string text = Expand(bad.text);
    switch (bad.loader) {
      case Loader::Scene: return Build(SceneFile::Parse(text, "bad.json"), "bad.json");
      case Loader::SceneAt: return Build(SceneFile::Read(text), text);
      case Loader::Timeline: return StatusOf(InputTimeline::Parse(text, "bad.json"));
      case Loader::TimelineAt: return StatusOf(InputTimeline::Load(text));
      case Loader::Instantiate: return Instantiate(text);
      case Loader::SceneByName: return world.engine().scenes().LoadNow(text);
      case Loader::SceneInBackground: return LoadInBackground(text);
    }
    // Reached only by a value outside the enum; it gives the function a return on every path.
    return {};
  }

  // A scene can be refused at two stages. A parse or read error is passed on before the scene is
  // touched; otherwise the scene file builder decides, and the test then checks that no root
  // object is left.
  Status Build(const Result<Json>& doc, const std::string& file) {
    if (!doc) return Status::Fail(doc.error());
    return SceneFile::Build(world.scene(), doc.value(), file);
  }

  // The background loader logs its error and keeps the scene it had.
  Status LoadInBackground(const std::string& text) {
    // The background loader takes a path, so the row's text is written out first, and the stream
    // is closed before the request. The file's name is what the row's message must contain.
    const std::filesystem::path file = temp / "background.json";
    std::ofstream(file) << text;
    // Capture starts before the request so that it holds the error of a request refused at once as
    // well as one logged while loading.
    LogCapture log;
    world.engine().scenes().SetDeterministic(true);  // the worker is joined at the frame's end
    if (!world.engine().scenes().RequestLoadAsync(file.string())) return Status::Fail(Logged(log));
    // One frame is enough because deterministic mode joins the worker within it; without that the
    // result could arrive after the log has been checked.
    world.Frames(1);
    // The outcome is read from the log: no such error line counts as accepted. On failure the
    // whole capture is returned, so the named fault may stand in a different line from this one.
    return log.Contains(LogLevel::Error, "background scene load failed") ? Status::Fail(Logged(log)) : Status();
  }

  // Joins lines of every level, each ended by a newline, so a message part is found whichever line
  // holds it, but not if it spans two.
  static std::string Logged(const LogCapture& log) {
    std::string error;
    for (const LogLine& line : log.Lines()) error += line.text + "\n";
    return error;
  }

  // Instantiating by code logs its error and gives no object.
  Status Instantiate(const std::string& templatePath) {
    // The capture must exist before the call, since a null object says only that it failed and the
    // reason goes to the log.
    LogCapture log;
    if (world.scene().Instantiate(TemplateRef(templatePath))) return {};
    return Status::Fail(Logged(log));
  }

  // Drops the parsed timeline and keeps only whether it loaded and, if not, why.
  static Status StatusOf(const Result<InputTimeline>& t) { return t ? Status() : Status::Fail(t.error()); }

  // Declared before `world`, so it is destroyed after it: the folder's files last as long as the
  // engine that may be using them.
  test::TempDir temp;
  test::EngineFixture world;
};

// Runs once per row of kBadFiles. The first two checks are ASSERTs because without a refusal and a
// message there is nothing to search; the later ones are EXPECTs, so one run shows every missing
// part.
TEST_P(BadFileTest, IsRefusedWithAMessageNamingTheFault) {
  const BadFile& bad = GetParam();
  const Status s = Load(bad);
  ASSERT_FALSE(s) << bad.what << " was accepted";
  ASSERT_FALSE(s.error().empty()) << bad.what;
  // Parts are expanded too, so "$TMP/fifo.json" is compared with the real path the loader was
  // given.
  for (const std::string& part : bad.messageParts) EXPECT_NE(s.error().find(Expand(part)), std::string::npos) << s.error();
  // Relies on the fixture's scene having no objects before the load.
  EXPECT_TRUE(world.scene().roots().empty()) << "nothing of a bad file stays";
  world.Frames(2);  // and the game goes on
}

// Values are chosen to fail at a certain stage. 1e400 exceeds a double, so the JSON parser refuses
// it; 1e300 is a valid double but exceeds a float (about 3.4e38), so the field check must catch
// it. Integers past 32 bits would look harmless if cut short: 4294967299 would become 3,
// 4294967297 would become 1 and 1099511627776 would become 0. Limits are tried one step over where
// possible, such as 129 levels against 128 and 10001 characters against 10000.
const BadFile kBadFiles[] = {
    // what                           loader          file                                    the message names
    {"number too large for a double", Loader::Scene, WithKeys(R"("position": [1e400, 0, 0])"), {"bad.json", "not valid JSON"}},
    {"number too large, loaded in the background", Loader::SceneInBackground, WithKeys(R"("position": [1e400, 0, 0])"), {"background.json", "not valid JSON"}},
    {"live reference to an object", Loader::Scene, WithFields("Everything", R"({"target": {"live": [1, 1]}})"), {"field 'target'", "\"live\""}},
    {"live reference to a component", Loader::Scene, WithFields("Everything", R"({"recorder": {"live": [1, 1]}})"), {"field 'recorder'", "\"live\""}},
    {"live reference of a string", Loader::Scene, WithFields("Everything", R"({"target": {"live": ["a", null]}})"), {"field 'target'"}},
    {"live reference in a template", Loader::Instantiate, "templates/LiveReference.json", {"LiveReference.json", "field 'recorder'", "\"live\""}},
    {"reference component not a name", Loader::Scene, WithFields("Everything", R"({"recorder": {"object": "A", "component": 5}})"), {"field 'recorder'", "\"component\""}},
    {"scene name too long", Loader::SceneByName, kLongName, {"no such scene file"}},
    {"scene file name too long", Loader::SceneAt, kLongName, {kLongName}},
    {"template name too long", Loader::Scene, WithKeys(R"("template": ")" + kLongName + "\""), {"object 'A'", "\"template\"", kLongName}},
    {"timeline name too long", Loader::TimelineAt, kLongName, {kLongName}},
    {"scene that is a pipe", Loader::SceneAt, "$TMP/fifo.json", {"$TMP/fifo.json", "not a regular file"}},
    {"scene that is a folder", Loader::SceneAt, "$TMP", {"$TMP", "folder"}},
    {"scene that is a device", Loader::SceneAt, "/dev/zero", {"/dev/zero", "not a regular file"}},
    {"scene over the size cap", Loader::SceneAt, "$TMP/huge.json", {"$TMP/huge.json", "more than a content file may hold"}},
    {"template that is a device", Loader::Scene, WithKeys(R"("template": "/dev/zero")"), {"object 'A'", "/dev/zero", "not a regular file"}},
    {"template that is a pipe", Loader::Scene, WithKeys(R"("template": "$TMP/fifo.json")"), {"object 'A'", "not a regular file"}},
    {"timeline that is a pipe", Loader::TimelineAt, "$TMP/fifo.json", {"$TMP/fifo.json", "not a regular file"}},
    {"children nested 10000 deep", Loader::Scene, Nested(10000), {"bad.json", "nest more than 128 deep"}},
    {"children nested one too deep", Loader::Scene, Nested(129), {"bad.json", "nest more than 128 deep"}},
    {"text too long", Loader::Scene, WithFields("Text", R"({"text": ")" + std::string(10001, 'x') + "\"}"), {"component 'Text'", "field 'text'", "more than the 10000"}},
    {"font size absurd", Loader::Scene, WithFields("Text", R"({"fontSize": 100000})"), {"field 'fontSize'", "from 1 to 1000"}},
    {"particle count absurd", Loader::Scene, WithFields("ParticleSystem", R"({"maxParticles": 2147483647})"), {"field 'maxParticles'", "from 0 to 100000"}},
    {"particle burst absurd", Loader::Scene, WithFields("ParticleSystem", R"({"bursts": [{"time": 0, "count": 2147483647}]})"), {"bursts", "count", "from 0 to 100000"}},
    {"template expansion without end", Loader::Scene, R"({"objects": [{"template": "templates/Copies1.json"}]})", {"Copies", "more than 100000 objects"}},
    {"position that overflows a float", Loader::Scene, WithKeys(R"("position": [1e300, 0, 0])"), {"object 'A'", "\"position\"", "at most 1e9"}},
    {"position far outside the world", Loader::Scene, WithKeys(R"("position": [0, 2e6, 0])"), {"object 'A'", "\"position\"", "within 1e6 m"}},
    {"scale absurd", Loader::Scene, WithKeys(R"("scale": [1, 1, -1e6])"), {"object 'A'", "\"scale\"", "at most 1e5"}},
    {"rotation of zero length", Loader::Scene, WithKeys(R"("rotation": [0, 0, 0, 0])"), {"object 'A'", "\"rotation\"", "all zeros"}},
    {"number field that overflows a float", Loader::Scene, WithFields("Everything", R"({"speed": 1e300})"), {"field 'speed'", "at most 1e9"}},
    {"vector field that overflows a float", Loader::Scene, WithFields("Everything", R"({"offset": [0, -1e39, 0]})"), {"field 'offset'", "at most 1e9"}},
    {"mass absurd", Loader::Scene, WithFields("Rigidbody", R"({"mass": 1e8})"), {"component 'Rigidbody'", "field 'mass'", "at most 1000000"}},
    {"velocity absurd", Loader::Scene, WithFields("Rigidbody", R"({"velocity": [0, 0, 1e8]})"), {"field 'velocity'", "at most 100000"}},
    {"box size absurd", Loader::Scene, WithFields("BoxCollider", R"({"size": [1e7, 1, 1]})"), {"component 'BoxCollider'", "field 'size'", "at most 100000"}},
    {"sphere radius absurd", Loader::Scene, WithFields("SphereCollider", R"({"radius": -1e8})"), {"field 'radius'", "at most 100000"}},
    {"capsule height absurd", Loader::Scene, WithFields("CapsuleCollider", R"({"height": 1e8})"), {"field 'height'", "at most 100000"}},
    {"enum value one past its names", Loader::Scene, WithFields("Text", R"({"alignment": 9})"), {"field 'alignment'", "from 0 to 8"}},
    {"enum value negative", Loader::Scene, WithFields("Text", R"({"alignment": -5})"), {"field 'alignment'", "from 0 to 8"}},
    {"integer past 32 bits", Loader::Scene, WithFields("Everything", R"({"count": 4294967299})"), {"field 'count'", "fits 32 bits"}},
    {"layer past 32 bits", Loader::Scene, WithKeys(R"("layer": 4294967299)"), {"object 'A'", "\"layer\"", "4294967299"}},
    {"timeline frame past 32 bits", Loader::Timeline, Timeline(R"({"frame": 4294967296, "press": "Jump"})"), {"events[0]", "\"frame\""}},
    {"timeline touch id past 32 bits", Loader::Timeline, Timeline(R"({"frame": 1, "touch": "begin", "id": 1099511627776, "position": [1, 1]})"), {"events[0]", "\"id\""}},
    {"timeline unknown button", Loader::Timeline, Timeline(R"({"frame": 0, "press": "Jmup"})"), {"events[0]", "no button named 'Jmup'", "Jump"}},
    {"timeline unknown released button", Loader::Timeline, Timeline(R"({"frame": 0, "release": "Fly"})"), {"events[0]", "no button named 'Fly'"}},
    {"timeline unknown axis", Loader::Timeline, Timeline(R"({"frame": 0, "axis": "Sideways", "value": 1})"), {"events[0]", "no axis named 'Sideways'", "Horizontal"}},
    {"timeline axis value overflows", Loader::Timeline, Timeline(R"({"frame": 0, "axis": "Vertical", "value": 1e300})"), {"events[0]", "\"value\""}},
    {"binding int past 32 bits", Loader::Scene, WithFields("Button", R"({"onClick": [{"operation": "Ping", "int": 1099511627776}]})"), {"onClick", "\"int\"", "32 bits"}},
    {"binding float that overflows", Loader::Scene, WithFields("Button", R"({"onClick": [{"operation": "Ping", "float": 1e300}]})"), {"onClick", "\"float\"", "1e9"}},
    {"mesh primitive past 32 bits", Loader::Scene, WithFields("MeshCollider", R"({"primitive": 4294967297})"), {"component 'MeshCollider'", "field 'primitive'"}},
    {"binding component not a name", Loader::Scene, WithFields("Button", R"({"onClick": [{"operation": "Ping", "component": 5}]})"), {"component 'Button'", "onClick", "\"component\""}},
};

// The accepted side of the depth limit: 128 levels must build, while the table's row with 129 must
// not. Together they catch a limit that is off by one in either direction.
TEST(BadFileLimits, ObjectsNestedToTheLimitLoad) {
  test::EngineFixture world;
  auto doc = SceneFile::Parse(Nested(128), "deep.json");
  ASSERT_TRUE(doc);
  const Status s = SceneFile::Build(world.scene(), doc.value(), "deep.json");
  EXPECT_TRUE(s) << s.error();
}

// A PNG whose header claims a size; no pixels follow.
void WritePngHeader(const std::filesystem::path& p, uint32_t width, uint32_t height) {
  // PNG stores width and height with the highest byte first, whatever the machine's own order:
  // 16000 is 62 * 256 + 128, so it is written as 0, 0, 62, 128.
  const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 static_cast<unsigned char>(width >> 24), static_cast<unsigned char>(width >> 16),
                                 static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                                 static_cast<unsigned char>(height >> 24), static_cast<unsigned char>(height >> 16),
                                 static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                                 8, 6, 0, 0, 0, 0, 0, 0, 0};
  // Binary mode keeps the '\n' bytes of the signature from being translated on platforms that do
  // so. `bytes` is an array here, so sizeof gives its full length.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Fonts and pictures must refuse the same three paths for the same reasons, so each case goes
// through both loaders. The oversized picture is checked separately, as it is a regular file and
// only its claimed dimensions are wrong.
TEST(BadFileLimits, FontsAndPicturesAreOpenedOnlyAsRegularFilesOfASaneSize) {
  test::TempDir temp;
  ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
  // At four bytes a pixel this would be 1,024,000,000 bytes, though the file itself holds only the
  // header.
  WritePngHeader(temp / "huge.png", 16000, 16000);  // a gigabyte of pixels
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {(temp / "pipe").string(), "not a regular file"},
      {temp.path().string(), "folder"},
      {"/dev/zero", "not a regular file"},
  };
  for (const auto& c : cases) {
    const auto font = Font::Load(c.path);
    // Stops the test if the font loads, because the next line reads the error.
    ASSERT_FALSE(font) << c.path;
    EXPECT_NE(font.error().find(c.message), std::string::npos) << font.error();
    const auto image = Image::LoadPng(c.path);
    ASSERT_FALSE(image) << c.path;
    EXPECT_NE(image.error().find(c.message), std::string::npos) << image.error();
  }
  // The error must quote the dimensions, which shows that the header was read and the size itself
  // refused, rather than the absent pixel data being reported.
  const auto huge = Image::LoadPng((temp / "huge.png").string());
  ASSERT_FALSE(huge);
  EXPECT_NE(huge.error().find("16000 x 16000 pixels"), std::string::npos) << huge.error();
}

// 1e300 is valid JSON and a finite double, but has no finite float value. The message counts
// vertices from zero, so the third one is reported as [2].
TEST(BadFileLimits, MeshVerticesAreFiniteNumbers) {
  const Json mesh = Json::parse(R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 1e300, 1]], "indices": [0, 1, 2]})");
  const auto loaded = MeshData::FromJson(mesh, "tri.json");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("'positions' [2]"), std::string::npos) << loaded.error();
}

// A mask may be written signed or unsigned: -1 and 4294967295 both give 32 set bits. The two
// refused values lie just past 32 bits and have 32 zero low bits, so cutting them short would
// quietly give an empty mask.
TEST(BadFileLimits, LayerMasksTakeExactly32Bits) {
  const struct {
    Json value;
    bool loads;
    uint32_t bits;
  } cases[] = {
      {Json(5), true, 5u},
      {Json(4294967295u), true, 0xffffffffu},
      {Json(-1), true, 0xffffffffu},  // every layer, as an int
      {Json(4294967296u), false, 0},
      {Json(-4294967296), false, 0},
  };
  for (const auto& c : cases) {
    // Context and mask are made anew for each case, so an error left by one value cannot satisfy
    // the check of the next.
    LoadContext ctx;
    LayerMask mask;
    EXPECT_EQ(FieldCodec<LayerMask>::Load(c.value, mask, ctx), c.loads) << c.value.dump();
    // Bits are compared only after a successful load; a refusal is judged by its message instead.
    // The else pairs with this if, since GoogleTest's macros are written to stand as an unbraced
    // branch.
    if (c.loads) EXPECT_EQ(mask.value, c.bits) << c.value.dump();
    else EXPECT_NE(ctx.error.find("32 bits"), std::string::npos) << ctx.error;
  }
}

// Text within the component's length limit can still be too big as a picture at a large font size.
// The raster must then set its flag and leave the pixel buffer empty. Width and height are tried
// separately, then a short text shows that the same font still draws.
TEST(BadFileLimits, TextTooLargeToDrawCostsNoPixels) {
  test::EngineFixture world;
  TTF_Font* font = Font::Default().At(400);
  ASSERT_NE(font, nullptr);
  const TextRaster wide = TextRaster::Render(font, std::string(Text::kMaxTextBytes, 'W'), TextRaster::Align::Left);
  EXPECT_TRUE(wide.tooLarge);
  EXPECT_TRUE(wide.rgba.empty());
  std::string tall;
  // Forty short lines make the picture too tall while each line stays narrow, so the height has to
  // be checked on its own.
  for (int i = 0; i < 40; ++i) tall += "line\n";
  EXPECT_TRUE(TextRaster::Render(font, tall, TextRaster::Align::Left).tooLarge);
  const TextRaster fits = TextRaster::Render(font, "Level 1", TextRaster::Align::Left);
  EXPECT_FALSE(fits.tooLarge);
  EXPECT_FALSE(fits.rgba.empty());
}

// Makes one test per row and names it after `what`. GoogleTest wants names of letters, digits and
// underscores, so "number too large, loaded in the background" becomes
// number_too_large__loaded_in_the_background. The cast to unsigned char is needed because isalnum
// is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Content, BadFileTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string n = info.param.what;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace sky
