#include "runtime/com.h"

#include <vector>

using Microsoft::WRL::ComPtr;

namespace rt {

// ---- Texts -------------------------------------------------------------------------------------

bool AnsiToWide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return false;
  wide.resize(length);
  return MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                             length) == length;
}

std::string WideToAnsi(const wchar_t* wide, size_t length) {
  if (wide == nullptr || length == 0) return std::string();
  const int size =
      WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string text(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), &text[0], size, nullptr, nullptr);
  return text;
}

namespace {

// The source arguments of VariantCopy and VariantChangeType, which only read them.
VARIANT* Source(const VARIANT& value) { return const_cast<VARIANT*>(&value); }

// A BSTR of the GBK text, or null when the text cannot be converted.
BSTR AllocAnsiString(const std::string& text) {
  std::wstring wide;
  if (!AnsiToWide(text, wide)) return nullptr;
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace

// ---- Variant -----------------------------------------------------------------------------------

Variant::Variant() { VariantInit(&value_); }

Variant::Variant(int value) : Variant() { SetInt(value); }

Variant::Variant(double value) : Variant() { SetNumber(value); }

Variant::Variant(const std::string& text) : Variant() { SetText(text); }

Variant::Variant(const Variant& other) : Variant() {
  if (FAILED(VariantCopy(&value_, Source(other.value_)))) VariantInit(&value_);
}

Variant::Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) *this = Variant(other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    value_ = other.value_;
    VariantInit(&other.value_);
  }
  return *this;
}

Variant::~Variant() { VariantClear(&value_); }

Variant Variant::FromRaw(const VARIANT& value) {
  Variant copy;
  if (FAILED(VariantCopy(&copy.value_, Source(value)))) VariantInit(&copy.value_);
  return copy;
}

void Variant::Clear() { VariantClear(&value_); }

void Variant::SetInt(int value) {
  Clear();
  value_.vt = VT_I4;
  value_.lVal = value;
}

void Variant::SetNumber(double value) {
  Clear();
  value_.vt = VT_R8;
  value_.dblVal = value;
}

void Variant::SetText(const std::string& text) {
  Clear();
  BSTR text_value = AllocAnsiString(text);
  if (text_value == nullptr && !text.empty()) return;
  value_.vt = VT_BSTR;
  value_.bstrVal = text_value;
}

double Variant::ToNumber() const {
  Variant number;
  if (FAILED(VariantChangeTypeEx(number.Get(), Source(value_), LOCALE_USER_DEFAULT, 0, VT_R8))) {
    return 0;
  }
  return number.value_.dblVal;
}

int Variant::ToInt() const {
  const double number = ToNumber();
  if (!(number > -2147483649.0 && number < 2147483648.0)) return 0;
  return static_cast<int>(number);
}

std::string Variant::ToText() const {
  Variant text;
  if (FAILED(VariantChangeTypeEx(text.Get(), Source(value_), LOCALE_USER_DEFAULT, 0, VT_BSTR))) {
    return "";
  }
  return WideToAnsi(text.value_.bstrVal, SysStringLen(text.value_.bstrVal));
}

// ---- Object variables --------------------------------------------------------------------------

bool CreateObjectByProgId(ObjectVariable& variable, const std::string& progId) {
  std::wstring wide_id;
  if (!AnsiToWide(progId, wide_id)) return false;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(wide_id.c_str(), &clsid))) return false;
  const DWORD local_contexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
  ComPtr<IUnknown> object;
  HRESULT hr = CoCreateInstance(clsid, nullptr, local_contexts | CLSCTX_REMOTE_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(object.GetAddressOf()));
  if (hr == E_INVALIDARG) {
    hr = CoCreateInstance(clsid, nullptr, local_contexts, IID_IUnknown,
                          reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
  }
  if (FAILED(hr) || object == nullptr) return false;
  if (FAILED(OleRun(object.Get()))) return false;
  variable.Set(std::move(object));
  return true;
}

void ClearObjectVariable(ObjectVariable& variable) { variable.Clear(); }

ComArg ComArg::TextInOut(std::string& text) {
  ComArg arg(static_cast<const std::string&>(text));
  arg.text_out_ = &text;
  return arg;
}

// ---- Late-bound calls --------------------------------------------------------------------------

namespace {

// A member bound through ITypeComp: its FUNCDESC, given back to its type information at the end.
class BoundFunction {
 public:
  BoundFunction() = default;
  BoundFunction(const BoundFunction&) = delete;
  BoundFunction& operator=(const BoundFunction&) = delete;
  ~BoundFunction() {
    if (desc_ != nullptr) info_->ReleaseFuncDesc(desc_);
  }
  // Binds `name` as a member of the kind `invokeKind` (INVOKE_FUNC, INVOKE_PROPERTYGET, ...).
  bool Bind(ITypeComp* comp, LPOLESTR name, ULONG hash, WORD invokeKind) {
    ComPtr<ITypeInfo> info;
    DESCKIND kind = DESCKIND_NONE;
    BINDPTR bound = {};
    if (FAILED(comp->Bind(name, hash, invokeKind, info.GetAddressOf(), &kind, &bound)))
      return false;
    switch (kind) {
      case DESCKIND_FUNCDESC:
        info_ = std::move(info);
        desc_ = bound.lpfuncdesc;
        return true;
      case DESCKIND_VARDESC:
      case DESCKIND_IMPLICITAPPOBJ:
        if (info) info->ReleaseVarDesc(bound.lpvardesc);
        return false;
      case DESCKIND_TYPECOMP:
        if (bound.lptcomp != nullptr) bound.lptcomp->Release();
        return false;
      default:
        return false;
    }
  }
  const FUNCDESC& desc() const { return *desc_; }

 private:
  ComPtr<ITypeInfo> info_;
  FUNCDESC* desc_ = nullptr;
};

// The hash of `name` that ITypeComp::Bind expects: with the system kind and locale of the type
// library that holds the type information.
ULONG HashMemberName(ITypeInfo* info, LPOLESTR name) {
  ComPtr<ITypeLib> library;
  UINT index = 0;
  SYSKIND syskind = SYS_WIN32;
  LCID lcid = LOCALE_USER_DEFAULT;
  TLIBATTR* attributes = nullptr;
  if (SUCCEEDED(info->GetContainingTypeLib(library.GetAddressOf(), &index)) &&
      SUCCEEDED(library->GetLibAttr(&attributes))) {
    syskind = attributes->syskind;
    lcid = attributes->lcid;
    library->ReleaseTLibAttr(attributes);
  }
  return LHashValOfNameSys(syskind, lcid, name);
}

// The declared parameters that a caller's arguments fill, in order: without the locale and the
// return value parameters.
std::vector<const ELEMDESC*> CallerParameters(const FUNCDESC& desc) {
  std::vector<const ELEMDESC*> parameters;
  for (SHORT i = 0; i < desc.cParams; ++i) {
    const ELEMDESC& parameter = desc.lprgelemdescParam[i];
    if (parameter.paramdesc.wParamFlags & (PARAMFLAG_FLCID | PARAMFLAG_FRETVAL)) continue;
    parameters.push_back(&parameter);
  }
  return parameters;
}

// One argument on its way into the call: its value, and what goes by reference.
struct ArgumentSlot {
  Variant value;    // the argument as a variant of its kind
  Variant coerced;  // the value coerced to the declared type of a by-reference parameter
  bool by_reference = false;
  bool to_variant = false;  // by reference to `value` itself (declared type VARIANT)
  bool output = false;      // the parameter is marked as output
};

bool MakeArgumentValue(const ComArg& arg, Variant& value) {
  VARIANT* raw = value.Get();
  switch (arg.kind()) {
    case ComArg::Kind::Int:
      raw->vt = VT_I4;
      raw->lVal = arg.int_value();
      return true;
    case ComArg::Kind::Float:
      raw->vt = VT_R4;
      raw->fltVal = arg.float_value();
      return true;
    case ComArg::Kind::Double:
      raw->vt = VT_R8;
      raw->dblVal = arg.double_value();
      return true;
    case ComArg::Kind::Text: {
      BSTR text = AllocAnsiString(arg.text());
      if (text == nullptr && !arg.text().empty()) return false;
      raw->vt = VT_BSTR;
      raw->bstrVal = text;
      return true;
    }
    case ComArg::Kind::Out:
      return SUCCEEDED(VariantCopy(raw, Source(arg.out()->Raw())));
  }
  return false;
}

// Decides how the argument goes to a by-reference parameter of `type`: to the variant itself for
// VARIANT, otherwise to the value coerced to the pointed-to type; by value when that fails.
void PrepareReference(ArgumentSlot& slot, const TYPEDESC& type, USHORT flags) {
  if (type.vt != VT_PTR || type.lptdesc == nullptr) return;
  const VARTYPE target = type.lptdesc->vt;
  slot.output = (flags & PARAMFLAG_FOUT) != 0;
  if (target == VT_VARIANT) {
    slot.by_reference = slot.to_variant = true;
    return;
  }
  if (target == VT_DECIMAL || target == VT_USERDEFINED || target == VT_PTR) return;
  if (FAILED(VariantChangeTypeEx(slot.coerced.Get(), Source(slot.value.Raw()), LOCALE_USER_DEFAULT,
                                 0, target))) {
    slot.coerced.Clear();
    return;
  }
  slot.by_reference = true;
}

// The DISPPARAMS entry of a slot: the value itself, or a reference to the variant or to the
// coerced value.
VARIANT PassedVariant(ArgumentSlot& slot) {
  VARIANT passed;
  VariantInit(&passed);
  if (!slot.by_reference) return slot.value.Raw();  // shallow: the slot keeps ownership
  if (slot.to_variant) {
    passed.vt = VT_BYREF | VT_VARIANT;
    passed.pvarVal = slot.value.Get();
  } else {
    passed.vt = VT_BYREF | slot.coerced.Type();
    passed.byref = &slot.coerced.Get()->lVal;  // every non-decimal value starts here
  }
  return passed;
}

// Gives the outputs back to the caller's variables after a successful call.
void CopyOutputsBack(const std::initializer_list<ComArg>& args, std::vector<ArgumentSlot>& slots) {
  size_t i = 0;
  for (const ComArg& arg : args) {
    ArgumentSlot& slot = slots[i++];
    if (!slot.by_reference || !slot.output) continue;
    const Variant& written = slot.to_variant ? slot.value : slot.coerced;
    if (arg.kind() == ComArg::Kind::Out) {
      *arg.out() = written;
    } else if (arg.kind() == ComArg::Kind::Text && arg.text_out() != nullptr) {
      *arg.text_out() = written.ToText();
    }
  }
}

// Frees what an invocation may have put into the exception record.
struct ExceptionRecord {
  EXCEPINFO info = {};
  ~ExceptionRecord() {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
};

// The late-bound call shared by InvokeTextMethod and InvokeNumberMethod; true when the invocation
// succeeded, with the method's result in `result`.
bool InvokeByName(const ObjectVariable& object, const std::string& name,
                  std::initializer_list<ComArg> args, Variant& result) {
  if (object.IsEmpty()) return false;
  ComPtr<IDispatch> dispatch;
  if (FAILED(object.Get()->QueryInterface(IID_IDispatch,
                                          reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
    return false;
  }
  ComPtr<ITypeInfo> info;
  if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.GetAddressOf())) || !info) {
    return false;
  }
  ComPtr<ITypeComp> comp;
  if (FAILED(info->GetTypeComp(comp.GetAddressOf())) || !comp) return false;

  std::wstring wide_name;
  if (!AnsiToWide(name, wide_name) || wide_name.empty()) return false;
  LPOLESTR member = &wide_name[0];
  const ULONG hash = HashMemberName(info.Get(), member);

  static const struct {
    WORD bind;
    WORD invoke;
  } kKinds[] = {{INVOKE_FUNC, DISPATCH_METHOD},
                {INVOKE_PROPERTYGET, DISPATCH_PROPERTYGET},
                {INVOKE_PROPERTYPUT, DISPATCH_PROPERTYPUT},
                {INVOKE_PROPERTYPUTREF, DISPATCH_PROPERTYPUTREF}};
  BoundFunction function;
  WORD invoke_flags = 0;
  for (const auto& kind : kKinds) {
    if (function.Bind(comp.Get(), member, hash, kind.bind)) {
      invoke_flags = kind.invoke;
      break;
    }
  }
  if (invoke_flags == 0) return false;

  const FUNCDESC& desc = function.desc();
  const std::vector<const ELEMDESC*> parameters = CallerParameters(desc);
  const bool variable_count = desc.cParamsOpt == -1;
  if (args.size() > parameters.size() && !variable_count) return false;

  std::vector<ArgumentSlot> slots(args.size());
  size_t i = 0;
  for (const ComArg& arg : args) {
    ArgumentSlot& slot = slots[i];
    if (!MakeArgumentValue(arg, slot.value)) return false;
    // The last parameter of a method with a variable count collects the rest: by value.
    const bool declared = i < parameters.size() && !(variable_count && i + 1 >= parameters.size());
    if (declared) {
      PrepareReference(slot, parameters[i]->tdesc, parameters[i]->paramdesc.wParamFlags);
    }
    ++i;
  }

  // DISPPARAMS holds the arguments last to first.
  std::vector<VARIANT> passed(slots.size());
  for (size_t k = 0; k < slots.size(); ++k) passed[slots.size() - 1 - k] = PassedVariant(slots[k]);
  static DISPID put_id = DISPID_PROPERTYPUT;
  const bool put = invoke_flags == DISPATCH_PROPERTYPUT || invoke_flags == DISPATCH_PROPERTYPUTREF;
  DISPPARAMS params = {};
  params.rgvarg = passed.empty() ? nullptr : passed.data();
  params.cArgs = static_cast<UINT>(passed.size());
  params.rgdispidNamedArgs = put ? &put_id : nullptr;
  params.cNamedArgs = put ? 1 : 0;

  ExceptionRecord exception;
  UINT argument_error = 0;
  result.Clear();
  const HRESULT hr =
      dispatch->Invoke(desc.memid, IID_NULL, LOCALE_USER_DEFAULT, invoke_flags, &params,
                       put ? nullptr : result.Get(), &exception.info, &argument_error);
  if (FAILED(hr)) {
    result.Clear();
    return false;
  }
  CopyOutputsBack(args, slots);
  return true;
}

}  // namespace

std::string InvokeTextMethod(const ObjectVariable& object, const std::string& name,
                             std::initializer_list<ComArg> args) {
  Variant result;
  if (!InvokeByName(object, name, args, result)) return "";
  return result.ToText();  // "" when it cannot be coerced
}

double InvokeNumberMethod(const ObjectVariable& object, const std::string& name,
                          std::initializer_list<ComArg> args) {
  Variant result;
  if (!InvokeByName(object, name, args, result)) return 0;
  return result.ToNumber();  // 0 when it cannot be coerced
}

}  // namespace rt
