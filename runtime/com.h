// COM object variables and late-bound calls by method name: what the program's own code uses in
// place of the forms runtime's object type and its calls "by name". Texts are GBK byte strings
// (the ANSI code page); they are converted to and from UTF-16 at the COM boundary.
//
// Nothing here reports a failure: a call that fails gives 0 or "" and leaves out variables as they
// were. Nothing here takes a lock or caches anything between calls.
#pragma once

#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <initializer_list>
#include <string>

namespace rt {

// A VARIANT held by value: nothing (VT_EMPTY), a number or a text, or whatever a COM call stored in
// it. Copying copies the value (VariantCopy); moving takes it over.
class Variant {
 public:
  Variant();
  explicit Variant(int value);
  explicit Variant(double value);
  explicit Variant(const std::string& text);  // GBK text, held as a BSTR
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  // Copies `value` (VariantCopy); an invalid value leaves the variable empty.
  static Variant FromRaw(const VARIANT& value);

  void Clear();
  void SetInt(int value);
  void SetNumber(double value);
  void SetText(const std::string& text);

  VARTYPE Type() const { return value_.vt; }
  bool IsEmpty() const { return value_.vt == VT_EMPTY; }
  // The value coerced to an 8-byte real; 0 when it has none.
  double ToNumber() const;
  // The value truncated toward zero; 0 when it has no number or lies outside the int range.
  int ToInt() const;
  // The value coerced to a text, in GBK; "" when it has none.
  std::string ToText() const;

  const VARIANT& Raw() const { return value_; }
  VARIANT* Get() { return &value_; }

 private:
  VARIANT value_;
};

// A COM object variable: empty or one reference to an object. Giving it a new object or clearing
// it releases the object that it held.
class ObjectVariable {
 public:
  ObjectVariable() = default;
  ObjectVariable(const ObjectVariable&) = delete;
  ObjectVariable& operator=(const ObjectVariable&) = delete;

  bool IsEmpty() const { return object_ == nullptr; }
  IUnknown* Get() const { return object_.Get(); }
  void Set(Microsoft::WRL::ComPtr<IUnknown> object) { object_ = std::move(object); }
  void Clear() { object_.Reset(); }

 private:
  Microsoft::WRL::ComPtr<IUnknown> object_;
};

// Creates the object of the class that `progId` (GBK) names: CoCreateInstance for IUnknown in
// every server context (in-process, in-process handler, local, remote), once more without the
// remote context when that reports E_INVALIDARG, then OleRun. On success `variable` holds the new
// object and the one it held before is released; on failure it stays as it was.
bool CreateObjectByProgId(ObjectVariable& variable, const std::string& progId);

// Releases the held object; the variable is then empty. An empty variable stays empty.
void ClearObjectVariable(ObjectVariable& variable);

// One argument of a late-bound call. Built implicitly from an int, float, double, text or out
// variable; the call reads (and, for outputs, writes) the caller's variables during the call only.
class ComArg {
 public:
  enum class Kind { Int, Float, Double, Text, Out };

  ComArg(int value) : kind_(Kind::Int), int_(value) {}
  ComArg(float value) : kind_(Kind::Float), float_(value) {}
  ComArg(double value) : kind_(Kind::Double), double_(value) {}
  ComArg(const std::string& text) : kind_(Kind::Text), text_(&text) {}
  // An out variable: passed as a copy of its current value; receives what the method stores in
  // it when the method declares that parameter as output.
  ComArg(Variant& out) : kind_(Kind::Out), out_(&out) {}
  // A text that receives what the method stores in it when the method declares that parameter
  // as an output by reference.
  static ComArg TextInOut(std::string& text);

  Kind kind() const { return kind_; }
  int int_value() const { return int_; }
  float float_value() const { return float_; }
  double double_value() const { return double_; }
  const std::string& text() const { return *text_; }
  std::string* text_out() const { return text_out_; }
  Variant* out() const { return out_; }

 private:
  Kind kind_;
  int int_ = 0;
  float float_ = 0;
  double double_ = 0;
  const std::string* text_ = nullptr;
  std::string* text_out_ = nullptr;
  Variant* out_ = nullptr;
};

// Calls the method `name` of the object late-bound and gives its result coerced to a text (GBK),
// or to an 8-byte real. Each call binds the name anew through the object's type information:
// as a method, then a property read, a property write, a property write by reference; the first
// that binds is invoked. Every failure (an empty variable, no IDispatch, no type information, a
// name that does not bind, too many arguments, an argument that cannot be converted, a failed
// invocation, a result that cannot be coerced) gives "" or 0. Outputs are written back only after
// a successful invocation.
std::string InvokeTextMethod(const ObjectVariable& object, const std::string& name,
                             std::initializer_list<ComArg> args = {});
double InvokeNumberMethod(const ObjectVariable& object, const std::string& name,
                          std::initializer_list<ComArg> args = {});

// GBK <-> UTF-16 through the ANSI code page. Gives false / "" when the text cannot be converted.
bool AnsiToWide(const std::string& text, std::wstring& wide);
std::string WideToAnsi(const wchar_t* wide, size_t length);

}  // namespace rt
