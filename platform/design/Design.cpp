/*
 * Parses the text of a design into a tree of DesignObject values, and builds live components from
 * such a tree. Parsing is recursive descent over trimmed lines and creates no component. Building
 * walks the tree depth first and finds each class in a registry shared by the whole process, so a
 * class must be registered before a design that names it is applied. Each failure is raised as an
 * exception, and what was built before it is not undone here.
 */
#include "Design.h"

#include "Classes.h"
#include "Errors.h"

#include <cctype>
#include <charconv>
#include <map>

namespace {

// Reads forward only and serves one design. It holds a view, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    DesignObject Root() {
        std::string_view line = NextLine();
        DesignObject root = Object(line);
        // Only blank lines may follow the root's "end".
        if (!NextLine().empty()) Fail();
        return root;
    }

private:
    [[noreturn]] void Fail() const {
        throw EReadError(Format("Invalid design at line %s", {AnsiString(std::to_string(lineNo_))}));
    }

    // The next line that is not blank, trimmed; empty at the end.
    std::string_view NextLine() {
        while (pos_ < text_.size()) {
            // A last line without a newline ends at the text's size; pos_ then lands one past it,
            // which ends the loop.
            const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
            std::string_view line = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            // Blank lines count too, so an error names the line as an editor shows it.
            ++lineNo_;
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
            if (!line.empty()) return line;
        }
        return {};
    }

    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    }

    // "object Name: TClass", then settings and objects up to "end".
    DesignObject Object(std::string_view header) {
        if (header.substr(0, 7) != "object ") Fail();
        header.remove_prefix(7);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos) Fail();
        DesignObject object;
        object.name = std::string(Trim(header.substr(0, colon)));
        object.className = std::string(Trim(header.substr(colon + 1)));
        if (object.name.empty() || object.className.empty()) Fail();
        for (;;) {
            std::string_view line = NextLine();
            // The text ran out before this object's "end".
            if (line.empty()) Fail();
            if (line == "end") return object;
            if (line.substr(0, 7) == "object ") {
                // The nested call consumes the lines up to and including the child's own "end".
                object.children.push_back(Object(line));
                continue;
            }
            // The first '=' splits the line, so a quoted value may hold more of them.
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) Fail();
            DesignSetting setting{std::string(Trim(line.substr(0, eq))), Value(Trim(line.substr(eq + 1)))};
            if (setting.name.empty()) Fail();
            object.settings.push_back(std::move(setting));
        }
    }

    DesignValue Value(std::string_view v) {
        DesignValue value;
        if (v.empty()) Fail();
        if (v.front() == '\'') {
            value.kind = DesignValue::Kind::String;
            std::size_t i = 1;
            for (;;) {
                if (i >= v.size()) Fail();
                if (v[i] == '\'') {
                    // A doubled quote stands for one: 'it''s' gives it's. A single one must be the
                    // last character of the value.
                    if (i + 1 < v.size() && v[i + 1] == '\'') {
                        value.text += '\'';
                        i += 2;
                        continue;
                    }
                    if (i + 1 != v.size()) Fail();
                    return value;
                }
                value.text += v[i++];
            }
        }
        if (v.front() == '[') {
            // A lone "[" fails here too, so the value has at least two characters below.
            if (v.back() != ']') Fail();
            value.kind = DesignValue::Kind::Set;
            std::string_view items = v.substr(1, v.size() - 2);
            while (!items.empty()) {
                const std::size_t comma = std::min(items.find(','), items.size());
                if (!value.text.empty()) value.text += ',';
                value.text += Trim(items.substr(0, comma));
                // After the last item there is no comma to skip; the bound keeps the removal
                // inside the view. "[a, b]" is stored as "a,b".
                items.remove_prefix(std::min(comma + 1, items.size()));
            }
            return value;
        }
        value.text = std::string(v);
        if (std::isdigit(static_cast<unsigned char>(v.front())) || v.front() == '-') {
            const char* end = v.data() + v.size();
            int i = 0;
            // The number must fill the whole value: 38405.4154398148 stops at the point and is
            // tried as a double, as is an integer too large for int. The parsed number only
            // decides the kind; the text is kept as written.
            if (auto r = std::from_chars(v.data(), end, i); r.ec == std::errc() && r.ptr == end) {
                value.kind = DesignValue::Kind::Integer;
                return value;
            }
            double d = 0;
            if (auto r = std::from_chars(v.data(), end, d); r.ec == std::errc() && r.ptr == end) {
                value.kind = DesignValue::Kind::Number;
                return value;
            }
            Fail();
        }
        for (char c : v)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') Fail();
        value.kind = DesignValue::Kind::Ident;
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
};

std::map<std::string, ComponentFactory>& Registry() {
    // Made at the first call, so registering works however early it happens.
    static std::map<std::string, ComponentFactory> classes;
    return classes;
}

void ApplySettings(TComponent& component, const DesignObject& design) {
    for (const DesignSetting& s : design.settings) {
        try {
            component.ReadSetting(s.name, s.value);
        } catch (const EReadError&) {
            // Passed on unchanged; other exceptions gain the place, as in "Error reading
            // Form1.Font.Style: Invalid property value".
            throw;
        } catch (const Exception& e) {
            throw EReadError(Format("Error reading %s%s%s: %s",
                                    {AnsiString(design.name), ".", AnsiString(s.name), e.Message()}));
        }
    }
}

void CreateChildren(TComponent& root, TComponent& parent, const DesignObject& design) {
    for (const DesignObject& child : design.children) {
        const ComponentFactory factory = FindClass(child.className);
        if (!factory) throw EClassNotFound(Format("Class %s not found", {AnsiString(child.className)}));
        // The root owns components at every depth; `parent` is only the one they are placed in.
        TComponent* component = factory(&root);
        component->SetName(AnsiString(child.name));
        component->SetParentComponent(&parent);
        // All of a component's settings are applied before its children exist, even those written
        // after them.
        ApplySettings(*component, child);
        CreateChildren(root, *component, child);
    }
}

void NotifyLoaded(TComponent& root) {
    // The root comes last, so its Loaded() can scale and order controls that have finished their
    // own.
    for (int i = 0; i < root.ComponentCount(); ++i) root.Components(i)->Loaded();
    root.Loaded();
}

}  // namespace

DesignObject ParseDesign(std::string_view text) {
    return Parser(text).Root();
}

void ApplyDesign(TComponent& root, const DesignObject& design) {
    root.SetName(AnsiString(design.name));
    ApplySettings(root, design);
    CreateChildren(root, root, design);
    NotifyLoaded(root);
}

void RegisterClass(const std::string& className, ComponentFactory factory) {
    // Registering a name again replaces its factory.
    Registry()[className] = factory;
}

ComponentFactory FindClass(const std::string& className) {
    const auto& classes = Registry();
    const auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}
