// Writes IGES files, for the tests and the benchmarks.
#pragma once

#include "common/matrix4.h"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

// A field written as it stands.
struct Raw {
    // Left empty, it writes nothing between two delimiters, which leaves a field at its default.
    std::string text;
};

using Field = std::variant<int, double, std::string, Raw>;
using Fields = std::vector<Field>;

inline Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Fields xy(const Vec3& p) { return {p.x, p.y}; }
inline Fields xyz(const Vec3& p) { return {p.x, p.y, p.z}; }

// The directory fields of an entity.
struct Entry {
    int form = 0;
    int matrix = 0;
    int view = 0;
    // A negative one is the pointer, negated, of a property that lists several levels.
    int level = 0;
    int color = 0;
    int lineFont = 0;
    int lineWeight = 0;
    bool dependent = false;
    bool blanked = false;
};

constexpr Entry kMember{.dependent = true};

// Ways of writing the same model.
struct Dialect {
    std::string lineEnd = "\n";
    char delimiter = ',';
    char recordDelimiter = ';';
    char exponent = 'E';
    bool omitsTrailingZeros = false;
};

// Collects entities and writes them out as one file. Each entity takes two directory records, so
// pointers run 1, 3, 5 in the order of the calls, and an entity is normally added before those
// that refer to it. The public fields go into the global section when text() is called; it changes
// nothing in the model, which can so be written in several dialects.
class Model {
public:
    static constexpr int kInches = 1, kMillimetres = 2;

    std::string system = "tests";
    int unit = kInches;
    int gradations = 1;
    double widestLine = 0;

    // The pointer that the next entity will have.
    int next() const { return 2 * static_cast<int>(entities.size()) + 1; }

    // Each answers the new entity's pointer.
    int add(int type, const Fields& fields, const Entry& entry = {}) {
        // The parameter data repeat the type in front, so the list is not empty even without
        // fields.
        entities.push_back({type, Fields{type} + fields, entry});
        return next() - 2;
    }

    int line(const Vec3& a, const Vec3& b, const Entry& entry = {}) {
        return add(110, xyz(a) + xyz(b), entry);
    }

    int arc(const Vec3& centre, const Vec3& start, const Vec3& end, const Entry& entry = {}) {
        return add(100, Fields{centre.z} + xy(centre) + xy(start) + xy(end), entry);
    }

    int matrix(const Matrix4& m, int then = 0) {
        // The first twelve numbers are three rows of four, with the shift at the end of each; the
        // bottom row is left out. The matrix in `then` is applied after this one.
        return add(124, Fields(m.data(), m.data() + 12), {.matrix = then});
    }

    int composite(const Fields& members, const Entry& entry = kMember) {
        return add(102, Fields{count(members)} + members, entry);
    }

    // A composite of lines.
    int polygon(const std::vector<Vec3>& corners, const Entry& entry = kMember) {
        Fields sides;
        // The remainder joins the last corner to the first: three corners give three lines.
        for (std::size_t i = 0; i < corners.size(); ++i)
            sides.push_back(line(corners[i], corners[(i + 1) % corners.size()], kMember));
        return composite(sides, entry);
    }

    // Polynomial without weights. It runs over all its knots, unless the two ends of a range are given.
    int spline(int degree, const Fields& knots, const std::vector<Vec3>& points, const Fields& weights = {},
               const Entry& entry = {}, const Fields& range = {}) {
        // The last index, the degree and four flags, the third of which says that there are no
        // weights. The knots must number the points plus the degree plus 1: 5 points of degree 2
        // need 8.
        Fields fields = Fields{count(points) - 1, degree, 0, 0, int{weights.empty()}, 0} + knots;
        fields = fields + (weights.empty() ? Fields(points.size(), 1.0) : weights);
        for (const Vec3& point : points) fields = fields + xyz(point);
        return add(126, fields + (range.empty() ? Fields{knots.front(), knots.back()} : range), entry);
    }

    // The surface (u, v, 0) over a square from the origin.
    int plane(double side, const Entry& entry = kMember) {
        // Degree 1 with doubled end knots makes u and v the x and y of the point. The four corners
        // below are listed with u running first.
        const Fields knots{0, 0, side, side};
        return add(128,
                   Fields{1, 1, 1, 1, 0, 0, 1, 0, 0} + knots + knots + Fields(4, 1.0) +
                       Fields{0, 0, 0, side, 0, 0, 0, side, 0, side, side, 0, 0, side, 0, side},
                   entry);
    }

    // The curves lie in the surface's parameter plane. An outer one of 0 is the surface's own border.
    int trimmed(int surface, int outer, const std::vector<int>& holes = {}, const Entry& entry = {}) {
        // Each curve is wrapped in a 142 that ties it to the surface. A pointer of 0 adds no
        // entity and stays 0, and the flag written after the surface is then 0 too.
        const auto boundary = [&](int curve) {
            return curve ? add(142, {0, surface, curve, 0, 1}, kMember) : 0;
        };
        Fields fields{surface, int{outer != 0}, count(holes), boundary(outer)};
        for (const int hole : holes) fields.push_back(boundary(hole));
        return add(144, fields, entry);
    }

    int subfigure(const Fields& members) {
        return add(308, Fields{0, "figure", count(members)} + members, kMember);
    }

    int instance(int subfigure, const Vec3& shift, double scale = 1, const Entry& entry = {}) {
        return add(408, Fields{subfigure} + xyz(shift) + Fields{scale}, entry);
    }

    // One string of a note, in a box that its letters fill unless a width is given.
    static Fields string(const std::string& text, const Vec3& start, double height, double rotation = 0,
                         double width = 0) {
        const double boxWidth = width > 0 ? width : 0.6 * height * count(text);
        // Twelve fields to a string, on which the division in note() rests: eight here, with a
        // right angle as the slant, three for the start, and the text.
        return Fields{count(text), boxWidth, height, 1, kRadiansPerTurn / 4, rotation, 0, 0} + xyz(start) +
               Fields{text};
    }

    int note(const Fields& strings, const Entry& entry = kMember) {
        return add(212, Fields{count(strings) / 12} + strings, entry);
    }

    // The first point is the tip of the arrow, which is 3 long and 1 wide.
    int leader(const std::vector<Vec3>& points, const Entry& entry = {.form = 2, .dependent = true}) {
        // The count leaves out the tip, so a single point gives 0.
        Fields fields{count(points) - 1, 3.0, 1.0, 0};
        for (const Vec3& point : points) fields = fields + xy(point);
        return add(214, fields, entry);
    }

    int witness(const Vec3& from, const Vec3& to) {
        // Three points, the second 1 away from the first towards the end, so the two ends must
        // differ.
        const Fields points = xy(from) + xy(from + withLength(to - from, 1)) + xy(to);
        return add(106, Fields{1, 3, 0} + points, {.form = 40, .dependent = true});
    }

    // The dimension line runs from `a` to `b`.
    int linearDimension(int note, const Vec3& from, const Vec3& to, const Vec3& a, const Vec3& b,
                        const Entry& entry = {}) {
        // Each leader has its tip at one end of the dimension line and reaches three tenths of the
        // way to the other.
        return add(216,
                   {note, leader({a, lerp(a, b, 0.3)}), leader({b, lerp(b, a, 0.3)}), witness(from, a),
                    witness(to, b)},
                   entry);
    }

    int view(double scale, int matrix = 0) {
        return add(410, {1, scale}, {.matrix = matrix, .dependent = true});
    }

    // `views` holds the pointer and the origin of each.
    int drawing(const Fields& views, const Fields& annotations = {}) {
        const int size = add(406, {2, 420.0, 297.0}, {.form = 16, .dependent = true});
        return add(404, Fields{count(views) / 3} + views + Fields{count(annotations)} + annotations +
                            Fields{0, 1, size});
    }

    std::string text(const Dialect& dialect = {}) const {
        // The sections grow side by side, since a directory entry needs the numbers of its data
        // records; they are joined in the file's order at the end.
        Section start{'S', dialect}, global{'G', dialect}, directory{'D', dialect}, data{'P', dialect},
            end{'T', dialect};
        start.add("A model for testing");
        const std::string header = format(globalFields(dialect), dialect);
        for (std::size_t at = 0; at < header.size(); at += 72) global.add(header.substr(at, 72));
        for (const auto& [type, fields, e] : entities) {
            const int pointer = directory.records + 1, first = data.records + 1;
            const std::string list = format(fields, dialect);
            // A data record holds 64 columns of the list and, in the next 8, the pointer back to
            // the directory entry.
            for (std::size_t at = 0; at < list.size(); at += 64)
                data.add(print("%-64s%8d", list.substr(at, 64).c_str(), pointer));
            directory.add(print("%8d%8d%8d%8d%8d%8d%8d%8d%02d%02d0000", type, first, 0, e.lineFont, e.level,
                                e.view, e.matrix, 0, e.blanked, e.dependent));
            // Comes after the data are written, as it gives how many records they took.
            directory.add(
                print("%8d%8d%8d%8d%8d", type, e.lineWeight, e.color, data.records + 1 - first, e.form));
        }
        end.add(print("S%7dG%7dD%7dP%7d", start.records, global.records, directory.records, data.records));
        return start.text + global.text + directory.text + data.text + end.text;
    }

private:
    struct Entity {
        int type;
        Fields fields;
        Entry entry;
    };

    struct Section {
        char letter;
        const Dialect& dialect;
        std::string text{};
        int records = 0;

        void add(const std::string& columns) {
            // 72 columns, the section's letter and seven digits make a record of 80.
            text += print("%-72s%c%7d", columns.c_str(), letter, ++records) + dialect.lineEnd;
        }
    };

    template <class Items>
    static int count(const Items& items) {
        return static_cast<int>(items.size());
    }

    template <class... Values>
    static std::string print(const char* pattern, Values... values) {
        // Records take 80 characters and real numbers fewer, so 128 is enough.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, pattern, values...);
        return buffer;
    }

    static std::string format(const Field& field, const Dialect& dialect) {
        if (const auto* raw = std::get_if<Raw>(&field)) return raw->text;
        // The length, an H and the characters: "R5" becomes 2HR5.
        if (const auto* text = std::get_if<std::string>(&field))
            return std::to_string(text->size()) + 'H' + *text;
        if (const auto* integer = std::get_if<int>(&field)) return std::to_string(*integer);
        const double real = std::get<double>(field);
        if (real == 0) return "0";
        // Both patterns give 17 significant digits, enough to read the same double back. The first
        // may leave the exponent out; the second always has one, so that another letter shows:
        // with 'D', 0.5 becomes 5.0000000000000000D-01.
        std::string digits = print(dialect.exponent == 'E' ? "%.17G" : "%.16E", real);
        std::ranges::replace(digits, 'E', dialect.exponent);
        return digits;
    }

    static std::string format(const Fields& fields, const Dialect& dialect) {
        // For an entity this stops at the type in front at the latest, which is not 0.
        std::size_t size = fields.size();
        while (dialect.omitsTrailingZeros && format(fields[size - 1], dialect) == "0") --size;
        std::string list;
        for (std::size_t i = 0; i < size; ++i)
            list += format(fields[i], dialect) + (i + 1 < size ? dialect.delimiter : dialect.recordDelimiter);
        return list;
    }

    Fields globalFields(const Dialect& dialect) const {
        // A usual delimiter is left as an empty field, another one is written as a string: '/'
        // gives 1H/.
        const auto delimiter = [](char given, char usual) {
            return given == usual ? Field(Raw{}) : Field(std::string(1, given));
        };
        return Fields{delimiter(dialect.delimiter, ','), delimiter(dialect.recordDelimiter, ';'), "part",
                      "part.igs"} +
               Fields{system, "1", 32,   38,     6,          308,        15,
                      "part", 1.0, unit, "unit", gradations, widestLine, "20240101.120000"};
    }

    std::vector<Entity> entities;
};
