/*
 * Walks a serialized message once from front to back, checks its structure and keeps only a
 * description of the root object. Read runs a Parser whose pos_ moves through the bytes. Records
 * go through ReadValue, which calls itself through class members and array elements, while tables
 * of libraries, classes and object ids carry what later records refer back to. A fault at any
 * depth throws ParseError, which Read turns into an error text with a byte offset.
 */
#include "persistence/NrbfReader.h"

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace sky {
namespace {

// Record types of the format.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// Member and element types.
enum BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
  kUntyped = 0xff,  // members of the records without type information: each value is a record
};

// The value 4 is not assigned, which is why CheckPrimitive rejects it although it lies inside the
// range.
enum Primitive : uint8_t {
  kBoolean = 1, kByte = 2, kChar = 3, kDecimal = 5, kDouble = 6, kInt16 = 7, kInt32 = 8, kInt64 = 9,
  kSByte = 10, kSingle = 11, kTimeSpan = 12, kDateTime = 13, kUInt16 = 14, kUInt32 = 15, kUInt64 = 16,
};

constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
// Five groups of seven bits are enough to cover a 32-bit length.
constexpr int kMaxLengthPrefixBytes = 5;
constexpr uint8_t kLastLengthByteMax = 0x0f;  // the highest fifth byte of a length prefix
constexpr int kMaxArrayRank = 32;

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MemberInfo {
  std::string name;
  uint8_t type = kUntyped;
  uint8_t primitive = 0;
};

// Shared by the objects of one class: a kClassWithId record names an earlier object and reuses its
// layout instead of repeating it.
struct ClassMeta {
  std::string name;
  std::optional<int32_t> libraryId;  // none for system classes
  std::vector<MemberInfo> members;
};

// What one value slot held: a single value, or a run of nulls.
struct Slot {
  int64_t count = 1;
  bool isInt32 = false;
  int32_t int32Value = 0;
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  NrbfReader::Root Run() {
    ReadHeader();
    while (ReadTopRecord()) {
    }
    // The end record has to be the last byte, so trailing data makes the whole message invalid.
    if (pos_ != bytes_.size())
      Fail(std::to_string(bytes_.size() - pos_) + " bytes follow the end of the message");
    // Objects are matched against the root id as they are read, so only after the last record is
    // it known that none had it.
    if (!root_) Fail("the root object " + std::to_string(rootId_) + " is not in the message");
    return *root_;
  }

 private:
  // Reports the current pos_. Callers that have already consumed the offending byte step back
  // first, so that the offset points at it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw ParseError("at byte " + std::to_string(pos_) + ": " + what);
  }

  std::string Left() const { return std::to_string(bytes_.size() - pos_) + " bytes"; }

  void Need(size_t n, const char* what) const {
    // pos_ never exceeds the size, so the subtraction cannot wrap; comparing pos_ + n with the
    // size could overflow for a large n.
    if (bytes_.size() - pos_ < n)
      Fail(std::string("truncated while reading ") + what + " (" + std::to_string(n) + " bytes needed, " +
           std::to_string(bytes_.size() - pos_) + " left)");
  }

  uint8_t U8(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }

  int32_t I32(const char* what) {
    Need(4, what);
    uint32_t v = 0;
    // Assembles the value lowest byte first whatever the byte order of the machine: 01 02 00 00
    // gives 1 + 2 * 256 = 513.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }

  int32_t Count(const char* what) {
    const int32_t n = I32(what);
    if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
    return n;
  }

  void Skip(size_t n, const char* what) {
    Need(n, what);
    pos_ += n;
  }

  // A 7-bit-encoded byte length followed by that many UTF-8 bytes.
  std::string String(const char* what) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (i == kMaxLengthPrefixBytes) Fail(std::string("the length of ") + what + " is longer than 5 bytes");
      const uint8_t b = U8(what);
      // The fifth byte carries bits 28 to 31 only: anything above them would wrap past 32 bits.
      if (i == kMaxLengthPrefixBytes - 1 && b > kLastLengthByteMax)
        Fail(std::string("the length of ") + what + " is out of range");
      // AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
      Fail(std::string("the length of ") + what + " is out of range");
    // Checked before the string is built, so a false length fails here instead of causing a huge
    // allocation.
    Need(length, what);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  void ReadHeader() {
    if (U8("the record type of the header") != kHeader) {
      --pos_;
      Fail("the message does not start with a serialization header record");
    }
    rootId_ = I32("the root id");
    // Read only to move past it; the value plays no part in parsing.
    I32("the header id");
    const int32_t major = I32("the major version");
    const int32_t minor = I32("the minor version");
    if (major != kMajorVersion || minor != kMinorVersion)
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
  }

  // Returns false at the end of the message.
  bool ReadTopRecord() {
    const size_t start = pos_;
    const uint8_t type = U8("a record type (the message has no end record)");
    switch (type) {
      case kMessageEnd: return false;
      case kBinaryLibrary: ReadLibrary(); return true;
      case kHeader: pos_ = start; Fail("a second serialization header");
      case kMethodCall:
      case kMethodReturn: pos_ = start; Fail("remote method records are not supported");
      case kMemberPrimitiveTyped:
      case kMemberReference:
      case kObjectNull:
      case kObjectNullMultiple256:
      case kObjectNullMultiple:
        pos_ = start;
        Fail("record type " + std::to_string(type) + " cannot stand outside an object");
      default: break;
    }
    // Steps back to the type byte because ReadValue reads it again and notes where the record
    // starts.
    pos_ = start;
    ReadValue(0);
    return true;
  }

  void ReadLibrary() {
    const int32_t id = I32("the library id");
    std::string name = String("the library name");
    if (!libraries_.emplace(id, std::move(name)).second) Fail("library " + std::to_string(id) + " is declared twice");
  }

  void RegisterObject(int32_t id) {
    if (!objectIds_.insert(id).second) Fail("object " + std::to_string(id) + " appears twice");
  }

  // One value record where a member or element is expected; nullRuns allows runs of nulls.
  Slot ReadValue(int depth, bool nullRuns = false) {
    // Members and array elements are read by recursion with depth + 1, so this limit bounds the
    // call stack whatever the input holds.
    if (depth > NrbfReader::kMaxNesting) Fail("objects are nested more than 64 deep");
    size_t start = pos_;
    uint8_t type = U8("a record type");
    while (type == kBinaryLibrary) {  // a library may be declared just before its first object
      ReadLibrary();
      start = pos_;
      type = U8("a record type");
    }
    // Set after any library declarations, so that the offset is that of the value record itself.
    recordStart_ = start;
    switch (type) {
      case kClassWithId: ReadClassWithId(depth); return {};
      case kSystemClassWithMembers: ReadClass(depth, false, false); return {};
      case kClassWithMembers: ReadClass(depth, false, true); return {};
      case kSystemClassWithMembersAndTypes: ReadClass(depth, true, false); return {};
      case kClassWithMembersAndTypes: ReadClass(depth, true, true); return {};
      case kBinaryObjectString: ReadObjectString(); return {};
      case kBinaryArray: ReadBinaryArray(depth); return {};
      case kArraySinglePrimitive: ReadPrimitiveArray(); return {};
      case kArraySingleObject:
      case kArraySingleString: ReadRecordArray(depth); return {};
      case kMemberPrimitiveTyped: return ReadTypedPrimitive();
      // The id is not looked up, so references to objects that come later, or form a cycle, need
      // no special care.
      case kMemberReference: I32("a reference id"); return {};
      case kObjectNull: return {};
      case kObjectNullMultiple256:
      case kObjectNullMultiple: {
        if (!nullRuns) {
          pos_ = start;
          Fail("a run of nulls outside an array");
        }
        // The number becomes Slot::count; the other cases leave it at 1, one record for one
        // element.
        return {type == kObjectNullMultiple256 ? U8("a null count") : Count("a null count")};
      }
      default: pos_ = start; Fail("unexpected record type " + std::to_string(type));
    }
  }

  Slot ReadTypedPrimitive() {
    // Only an Int32 keeps its value; other primitives are stepped over and look like any non-Int32
    // value to the caller.
    const uint8_t primitive = CheckPrimitive(U8("a primitive type"));
    Slot slot;
    if (primitive == kInt32) {
      slot.isInt32 = true;
      slot.int32Value = I32("an Int32 value");
    } else {
      SkipPrimitive(primitive);
    }
    return slot;
  }

  uint8_t CheckPrimitive(uint8_t primitive) {
    // Must be called straight after the byte was read, since the error path steps back by one.
    if (primitive < kBoolean || primitive > kUInt64 || primitive == 4) {
      --pos_;
      Fail("invalid primitive type " + std::to_string(primitive));
    }
    return primitive;
  }

  void SkipPrimitive(uint8_t primitive) {
    switch (primitive) {
      case kBoolean: case kByte: case kSByte: Skip(1, "a primitive value"); return;
      case kInt16: case kUInt16: Skip(2, "a primitive value"); return;
      case kInt32: case kUInt32: case kSingle: Skip(4, "a primitive value"); return;
      case kChar: SkipChar(); return;
      // A decimal is stored as length-prefixed text, so it has no fixed size.
      case kDecimal: String("a decimal value"); return;
      // What remains is kDouble, kInt64, kTimeSpan, kDateTime and kUInt64, eight bytes each.
      default: Skip(8, "a primitive value"); return;
    }
  }

  void SkipChar() {
    const uint8_t lead = U8("a character");
    // The lead byte tells how many bytes follow: 0x41 has none, 0xE2 has two. The value 4 marks a
    // continuation byte (0x80 to 0xBF), which cannot start a character.
    const size_t more = lead < 0x80 ? 0 : lead >= 0xf0 && lead < 0xf8 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 4;
    if (more == 4 || lead >= 0xf8) {
      --pos_;
      Fail("invalid UTF-8 character");
    }
    Skip(more, "a character");
  }

  std::vector<MemberInfo> ReadClassInfo(int32_t& objectId, std::string& name) {
    objectId = I32("an object id");
    name = String("a class name");
    const int32_t count = Count("the member count");
    // Each member name takes at least its length byte, so a count above the bytes left cannot be
    // genuine. Checking first avoids allocating a vector of a false size.
    if (static_cast<size_t>(count) > bytes_.size() - pos_) Fail("truncated: member count " + std::to_string(count) + " is more than the " + Left() + " left");
    std::vector<MemberInfo> members(static_cast<size_t>(count));
    for (auto& m : members) m.name = String("a member name");
    return members;
  }

  void ReadMemberTypes(std::vector<MemberInfo>& members) {
    for (auto& m : members) {
      m.type = U8("a member type");
      if (m.type > kPrimitiveArray) {
        --pos_;
        Fail("invalid member type " + std::to_string(m.type) + " for member '" + m.name + "'");
      }
    }
    // A second pass is needed because the type bytes of all members stand together, followed by
    // the extra details in the same member order.
    for (auto& m : members) ReadAdditionalInfo(m);
  }

  void ReadAdditionalInfo(MemberInfo& m) {
    if (m.type == kPrimitive || m.type == kPrimitiveArray) m.primitive = CheckPrimitive(U8("a primitive type"));
    if (m.type == kSystemClass) String("a class name of a member type");
    if (m.type == kClass) {
      String("a class name of a member type");
      I32("a library id of a member type");
    }
  }

  void ReadClass(int depth, bool typed, bool withLibrary) {
    auto meta = std::make_shared<ClassMeta>();
    int32_t objectId = 0;
    meta->members = ReadClassInfo(objectId, meta->name);
    if (typed) ReadMemberTypes(meta->members);
    if (withLibrary) {
      const int32_t library = I32("a library id");
      // Guarantees that the libraries_.at call in ReadObject finds its entry; an out_of_range from
      // there would not be caught by Read.
      if (!libraries_.count(library))
        Fail("class '" + meta->name + "' refers to library " + std::to_string(library) + ", which is not declared before it");
      meta->libraryId = library;
    }
    // Stored before the members are read, because a nested object may already reuse this class, as
    // the next node of a linked list does.
    classes_[objectId] = meta;
    ReadObject(objectId, *meta, depth);
  }

  void ReadClassWithId(int depth) {
    const int32_t objectId = I32("an object id");
    const int32_t metadataId = I32("a metadata id");
    const auto it = classes_.find(metadataId);
    if (it == classes_.end()) Fail("object " + std::to_string(objectId) + " uses the class of object " + std::to_string(metadataId) + ", which is not defined before it");
    // Holding a shared pointer keeps the layout alive during the nested reads, whatever happens to
    // the map entry.
    const std::shared_ptr<ClassMeta> meta = it->second;
    ReadObject(objectId, *meta, depth);
  }

  // Only the root's values are kept: copies of every object's member names could be far
  // larger than the file when many objects share one class.
  void ReadObject(int32_t objectId, const ClassMeta& meta, int depth) {
    // Rejecting repeated ids also means that the root can be set only once.
    RegisterObject(objectId);
    const bool isRoot = objectId == rootId_;
    // Copied before the member loop, because reading a nested record overwrites recordStart_.
    const size_t recordAt = recordStart_;  // the class record holding this object
    NrbfReader::Root root;
    for (const MemberInfo& m : meta.members) {
      // Taken before the value is read, so that an error about this member can point to where its
      // value begins.
      const size_t at = pos_;
      NrbfReader::Member value = ReadMember(m, depth);
      if (isRoot) root.members.push_back({m.name, value.isInt32, value.int32Value, at});
    }
    if (!isRoot) return;
    root.offset = recordAt;
    root.kind = NrbfReader::RootKind::Class;
    root.className = meta.name;
    if (meta.libraryId) root.libraryName = libraries_.at(*meta.libraryId);
    root_ = std::move(root);
  }

  NrbfReader::Member ReadMember(const MemberInfo& m, int depth) {
    NrbfReader::Member member;
    // A member declared primitive is stored as bare bytes with no record type in front; any other
    // member is a full record.
    if (m.type == kPrimitive) {
      member.isInt32 = m.primitive == kInt32;
      if (member.isInt32) member.int32Value = I32("an Int32 member value");
      else SkipPrimitive(m.primitive);
      return member;
    }
    const Slot slot = ReadValue(depth + 1);
    // An Int32 record counts as an Int32 member only where the class gave no type information. In
    // a member declared kObject it is accepted but not reported as an Int32.
    member.isInt32 = slot.isInt32 && m.type == kUntyped;
    member.int32Value = slot.int32Value;
    if (slot.isInt32 && m.type != kUntyped && m.type != kObject) Fail("member '" + m.name + "' holds a primitive where its type says otherwise");
    return member;
  }

  void ReadObjectString() {
    const int32_t id = I32("an object id");
    RegisterObject(id);
    String("a string value");
    // The text itself is dropped; for a string root only its kind is reported.
    if (id == rootId_) root_ = NrbfReader::Root{NrbfReader::RootKind::String, {}, {}, {}};
  }

  void RegisterArray(int32_t id) {
    RegisterObject(id);
    if (id == rootId_) root_ = NrbfReader::Root{NrbfReader::RootKind::Array, {}, {}, {}};
  }

  void ReadPrimitiveArray() {
    const int32_t id = I32("an object id");
    const int32_t length = Count("an array length");
    const uint8_t primitive = CheckPrimitive(U8("an array's primitive type"));
    // A primitive takes at least one byte, so a length above the bytes left is refused before the
    // loop.
    if (static_cast<size_t>(length) > bytes_.size() - pos_) Fail("truncated: array length " + std::to_string(length) + " is more than the " + Left() + " left");
    RegisterArray(id);
    for (int32_t i = 0; i < length; ++i) SkipPrimitive(primitive);
  }

  void ReadRecordArray(int depth) {
    const int32_t id = I32("an object id");
    const int32_t length = Count("an array length");
    // There is no check against the bytes left as for primitives, since a run of nulls can fill
    // many elements from a few bytes.
    RegisterArray(id);
    ReadElements(length, depth);
  }

  // Elements that are records; a run of nulls fills several of them.
  void ReadElements(int64_t count, int depth) {
    while (count > 0) {
      // With five elements, a string, a run of three nulls and a single null take the count from 5
      // to 4, 1 and 0. A run of zero makes no progress but still uses up bytes, so the loop ends.
      const Slot slot = ReadValue(depth + 1, true);
      if (slot.count > count) Fail("a run of " + std::to_string(slot.count) + " nulls overruns the array");
      count -= slot.count;
    }
  }

  void ReadBinaryArray(int depth) {
    const int32_t id = I32("an object id");
    const uint8_t shape = U8("an array shape");
    if (shape > 5) {
      --pos_;
      Fail("invalid array shape " + std::to_string(shape));
    }
    const int32_t rank = Count("an array rank");
    if (rank < 1 || rank > kMaxArrayRank) Fail("invalid array rank " + std::to_string(rank));
    int64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      total *= Count("an array length");
      // Checked after every factor: the product of two values below 2^31 fits in 64 bits, so total
      // cannot overflow first. Lengths 3 and 4 give 12 elements, and a zero length gives an empty
      // array.
      if (total > std::numeric_limits<int32_t>::max()) Fail("the array has too many elements");
    }
    // Shapes 3 to 5 carry one 32-bit lower bound per dimension, which is not needed to find the
    // elements.
    if (shape >= 3) Skip(4 * static_cast<size_t>(rank), "the array's lower bounds");
    MemberInfo element{"element"};
    element.type = U8("an array's element type");
    if (element.type > kPrimitiveArray) {
      --pos_;
      Fail("invalid array element type " + std::to_string(element.type));
    }
    ReadAdditionalInfo(element);
    // Registered before the elements, so an element that repeats this id is rejected.
    RegisterArray(id);
    if (element.type != kPrimitive) return ReadElements(total, depth);
    if (static_cast<size_t>(total) > bytes_.size() - pos_) Fail("truncated: the array has more elements than the " + Left() + " left");
    for (int64_t i = 0; i < total; ++i) SkipPrimitive(element.primitive);
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  std::optional<NrbfReader::Root> root_;
  size_t recordStart_ = 0;  // of the value record being read
  std::map<int32_t, std::string> libraries_;
  std::map<int32_t, std::shared_ptr<ClassMeta>> classes_;
  std::set<int32_t> objectIds_;
};

}  // namespace

NrbfReader::Result NrbfReader::Read(std::span<const uint8_t> bytes) {
  Result result;
  // Only ParseError becomes an error text; other exceptions, such as a failed allocation, go on to
  // the caller. When parsing fails root stays empty, which is how callers recognise failure.
  try {
    result.root = Parser(bytes).Run();
  } catch (const ParseError& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace sky
