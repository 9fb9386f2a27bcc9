// The run card's beams and named selections:
//
//   [beams]                       electron_gev, positron_gev, crossing_mrad
//   [selections.NAME]             kind, frame, axes, theta_mrad (both sides)
//                                 or electron_/positron_theta_mrad, phi_deg
//                                 sectors, energy_fraction, cone_mrad,
//                                 acollinearity_mrad, acoplanarity_mrad,
//                                 zmin, sprime_min, distributions
//   [selections.NAME.bins]        VARIABLE = [bins, min, max]
//
// Angles are in rad, mrad or deg by the key's name.
#include <numbers>

#include "tools/card_reader.h"
#include "tools/options.h"

namespace quorix::tools {
namespace {

// The key without its unit suffix, and the unit's size in rad; 0 for a key
// without one.
std::string stem_of(const std::string& key, double& unit) {
  // "theta_mrad" gives the stem "theta" and 1e-3. The order of the rows does not matter, since a
  // key ending in "_mrad" does not end in "_rad".
  const std::pair<const char*, double> units[] = {
      {"_mrad", 1e-3}, {"_rad", 1.0}, {"_deg", std::numbers::pi / 180}};
  for (const auto& [suffix, size] : units)
    if (key.ends_with(suffix)) {
      unit = size;
      return key.substr(0, key.size() - std::string(suffix).size());
    }
  // Callers test for this 0: named() refuses an angle without a unit as an unknown key, while
  // bins() takes it as rad.
  unit = 0;
  return key;
}
// The limit also keeps a bin count well inside int32_t, to which bins() casts it.
constexpr int64_t most_bins = 100000;

// x in a unit as rad: mrad divided by 1e3 exactly as the double rounds it.
double in_rad(double x, double unit) { return unit == 1e-3 ? x / 1e3 : unit == 1.0 ? x : x * unit; }

}  // namespace

// Only the suffix counts, so a full dotted key serves as well as a bare one.
double card_reader::angle_unit(const std::string& key) {
  double unit = 0;
  stem_of(key, unit);
  return unit;
}

bool card_reader::beams(const std::string& key, const toml::node& value) {
  // The part after the first dot: "beams.crossing_mrad" gives "crossing_mrad".
  const std::string name = key.substr(key.find('.') + 1);
  double x = 0;
  if (name == "electron_gev" || name == "positron_gev") {
    if (!number(value, key, x)) return false;
    if (!(x > 0)) return wrong(value, key, "must be above 0 (GeV)");
    (name == "electron_gev" ? request_.beams.electron : request_.beams.positron) = x;
  } else if (name == "crossing_rad" || name == "crossing_mrad") {
    // Both spellings fill the same optional, so a value already there means the other unit was
    // read before. Within one spelling, TOML itself refuses a repeated key.
    if (!once(value, key, "beams.crossing", request_.beams.crossing.has_value())) return false;
    if (!number(value, key, x)) return false;
    x = in_rad(x, angle_unit(name));
    // Checked after the conversion, so one limit holds for both units: 30 mrad becomes 0.03 and
    // passes, 500 mrad becomes 0.5 and is refused.
    if (!(x >= 0 && x < 0.5)) return wrong(value, key, "needs 0 <= crossing angle < 0.5 rad (the full angle)");
    request_.beams.crossing = x;
  } else {
    return wrong(value, key, "unknown key ([beams] holds electron_gev, positron_gev, crossing_rad or crossing_mrad)");
  }
  // The crossing's origin is filed under a name without its unit, so it can be looked up whichever
  // spelling the card used. The place recorded with it still shows the key as written.
  given(name.starts_with("crossing") ? "beams.crossing" : key, value, key);
  return true;
}

// Builds one selection in locals and adds it to the request only after every check has passed, so
// a wrong key leaves no half-read selection behind.
bool card_reader::selections(const std::string& key, const toml::node& value) {
  // Cut at the first dot, not the last, so that a quoted name with dots in it reaches the name
  // check whole.
  const std::string name = key.substr(key.find('.') + 1);
  if (!usable_selection_name(name))
    return wrong(value, key, "a selection's name needs 1 to 64 letters, digits, '_' or '-'");
  if (value.as_table() == nullptr) return wrong(value, key, "must be a table ([" + key + "])");
  // Values for both sides are gathered apart from a side's own, so the result does not depend on
  // the order in which the table yields its keys.
  named_selection s, both;
  s.name = name;
  bool listed = false;
  // Kept for the check after the loop: the kind may come later than the cone, so the two cannot be
  // compared here.
  const toml::node* cone = nullptr;  // the cone's value and key, if given
  std::string cone_key;
  std::vector<std::pair<std::string, std::string>> stems;  // each key's stem, and the key
  for (const auto& [k, v] : *value.as_table()) {
    const std::string item = std::string(k.str());
    const std::string full = key + "." + item;
    if (item == "bins") continue;
    double unit = 0;
    const std::string stem = stem_of(item, unit);
    // Compares stems, so theta_rad beside theta_mrad is caught although TOML sees two different
    // keys. The message names both as written.
    for (const auto& [seen, seen_key] : stems)
      if (seen == stem) return wrong(v, full, "is given twice (" + seen_key + " and " + full + ")");
    stems.emplace_back(stem, full);
    // Set by distributions = false too, which is then kept as an explicit choice of none.
    listed = listed || item == "distributions";
    if (stem == "cone") {
      cone = &v;
      cone_key = full;
    }
    // The keys of both sides go to `both`, a side's own to `s`, which wins.
    const bool for_both = (unit != 0 && (stem == "theta" || stem == "phi")) || item == "energy_fraction";
    if (!named(for_both ? both : s, full, v)) return false;
  }
  // Fills only what a side did not give itself. With theta_mrad = [30, 60] and electron_theta_mrad
  // = [40, 50], the electron keeps 0.04 to 0.05 and the positron takes 0.03 to 0.06. An empty phi
  // means "not given", which holds because angle_list() refuses an empty list.
  for (auto [own, common] : {std::pair{&s.electron, &both.electron}, std::pair{&s.positron, &both.positron}}) {
    if (!own->theta) own->theta = common->theta;
    if (own->phi.empty()) own->phi = common->phi;
    if (!own->energy_fraction) own->energy_fraction = common->energy_fraction;
  }
  // Without distributions = ..., a selection makes those it gives bins for.
  if (!listed) s.distributions.clear();
  // Read last, once the list of distributions is settled: entries added by bins() any earlier
  // could be wiped by the clear above or by named() replacing the list.
  if (const toml::node* b = value.as_table()->get("bins")) {
    if (!table(*b, key + ".bins", [&](const std::string& k, const toml::node& v) { return bins(s, k, v); }))
      return false;
  }
  if (cone != nullptr && s.kind != selection_kind::calo)
    return wrong(*cone, cone_key, "is a setting of calo selections (kind = \"calo\")");
  for (const named_selection& other : request_.named)
    if (other.name == s.name) return wrong(value, key, "names a selection twice");
  request_.named.push_back(std::move(s));
  given(key, value, key);
  return true;
}

// Takes either one sector, phi_deg = [0, 90], or a list of them, [[0, 90], [180, 270]], and gives
// them in rad. On failure `out` may hold the sectors read so far, so the caller passes a local.
bool card_reader::angle_list(const toml::node& node, const std::string& key, std::vector<angle_range>& out) {
  const toml::array* a = node.as_array();
  if (a == nullptr) return wrong(node, key, "must be a sector [a, b] or a list of them");
  const double unit = angle_unit(key);
  const auto sector = [&](const toml::node& n) {
    std::vector<double> v;
    if (!numbers(n, key, v)) return false;
    if (v.size() != 2) return wrong(n, key, "sectors are pairs [a, b]");
    const angle_range r{in_rad(v[0], unit), in_rad(v[1], unit)};
    // Bounds may be negative or pass a full turn, but must rise: a sector across zero is [350,
    // 370] or [-10, 10], while [350, 10] is refused.
    if (!(r.max > r.min && r.max - r.min <= 2 * std::numbers::pi))
      return wrong(n, key, "a sector [a, b] needs a < b <= a + 360 deg");
    out.push_back(r);
    return true;
  };
  out.clear();
  // The first item decides the form. If it is not a list, the whole value is read as one sector;
  // the test for empty comes first because there may be no item 0.
  if (!a->empty() && !(*a)[0].is_array()) return sector(node);
  if (a->empty()) return wrong(node, key, "must hold at least one sector");
  for (const toml::node& n : *a)
    if (!sector(n)) return false;
  return true;
}

// Reads one key into `s`, which is either the selection itself or the caller's holder of values
// common to both sides. Keys of one side and of both share a branch, told apart by the stem.
bool card_reader::named(named_selection& s, const std::string& key, const toml::node& value) {
  const std::string item = key.substr(key.rfind('.') + 1);
  double unit = 0;
  const std::string stem = stem_of(item, unit);
  std::string t;
  double x = 0;
  // Reads one of two words and sets `second` if it is the latter: frame = "cm" makes
  // centre_of_mass true, "lab" makes it false.
  const auto choice = [&](const char* a, const char* b, bool& second) {
    if (!text(value, key, t)) return false;
    if (t != a && t != b) return wrong(value, key, std::string("must be \"") + a + "\" or \"" + b + "\"");
    second = t == b;
    return true;
  };
  if (item == "kind") {
    if (!text(value, key, t)) return false;
    if (!selection_kind_of(t, s.kind)) return wrong(value, key, "must be \"bare\" or \"calo\"");
    return true;
  }
  if (item == "frame") return choice("lab", "cm", s.centre_of_mass);
  if (item == "axes") return choice("z", "beams", s.beam_axes);
  if (unit != 0 && (stem == "theta" || stem == "electron_theta" || stem == "positron_theta")) {
    angle_range r;
    std::vector<double> v;
    if (!numbers(value, key, v)) return false;
    if (v.size() != 2) return wrong(value, key, "must be a pair [min, max]");
    r = {in_rad(v[0], unit), in_rad(v[1], unit)};
    if (!usable_range(r, false)) return wrong(value, key, "needs 0 <= min < max <= pi rad");
    // Each test excludes only the other side's key, so plain "theta" passes both and sets both
    // sides, while "electron_theta" passes just the first. The phi and energy_fraction branches
    // work the same way.
    if (stem != "positron_theta") s.electron.theta = r;
    if (stem != "electron_theta") s.positron.theta = r;
    return true;
  }
  if (unit != 0 && (stem == "phi" || stem == "electron_phi" || stem == "positron_phi")) {
    std::vector<angle_range> sectors;
    if (!angle_list(value, key, sectors)) return false;
    if (stem != "positron_phi") s.electron.phi = sectors;
    if (stem != "electron_phi") s.positron.phi = sectors;
    return true;
  }
  if (item == "energy_fraction" || item == "electron_energy_fraction" || item == "positron_energy_fraction") {
    if (!number(value, key, x)) return false;
    if (!(x >= 0 && x < 1)) return wrong(value, key, "needs 0 <= f < 1 (E > f E_beam)");
    if (item != "positron_energy_fraction") s.electron.energy_fraction = x;
    if (item != "electron_energy_fraction") s.positron.energy_fraction = x;
    return true;
  }
  if (unit != 0 && (stem == "cone" || stem == "acollinearity" || stem == "acoplanarity")) {
    if (!number(value, key, x)) return false;
    x = in_rad(x, unit);
    if (stem == "cone") {
      if (!usable_cone(x)) return wrong(value, key, "needs 0 <= cone <= pi rad");
      s.cone = x;
    } else {
      // A maximum of 0 is refused here, unlike a cone of 0, which passes its own test.
      if (!(x > 0 && x <= std::numbers::pi)) return wrong(value, key, "needs 0 < maximum <= pi rad");
      (stem == "acollinearity" ? s.acollinearity_max : s.acoplanarity_max) = x;
    }
    return true;
  }
  // Only the form of the name is checked here, since the selection it names may not have been read
  // yet.
  if (item == "against") {
    if (!text(value, key, t)) return false;
    if (!usable_selection_name(t)) return wrong(value, key, "must name another selection ([selections.NAME])");
    s.against = t;
    return true;
  }
  if (item == "zmin" || item == "sprime_min") {
    if (!number(value, key, x)) return false;
    if (!(x >= 0 && x < 1)) return wrong(value, key, "needs 0 <= value < 1");
    (item == "zmin" ? s.zmin : s.sprime_min) = x;
    return true;
  }
  if (item == "distributions") {
    // A flag stands for the full set or for none, and replaces whatever the list held.
    if (const auto* b = value.as_boolean()) {
      s.distributions = b->get() ? all_distributions() : std::vector<named_selection::distribution>{};
      return true;
    }
    const toml::array* a = value.as_array();
    if (a == nullptr) return wrong(value, key, "must be true, false or a list of variables");
    s.distributions.clear();
    for (const toml::node& n : *a) {
      if (!text(n, key, t)) return false;
      lumi_variable v;
      if (!lumi_variable_of(t, v))
        return wrong(n, key, "unknown variable '" + t + "' (z, sprime, theta_electron, theta_positron, "
                                "phi_electron, phi_positron, acollinearity, acoplanarity, photon_energy, photons)");
      for (const auto& d : s.distributions)
        if (d.variable == v) return wrong(n, key, "gives " + t + " twice");
      // No bins yet: bins() may fill them in afterwards.
      s.distributions.push_back({v, std::nullopt});
    }
    return true;
  }
  return wrong(value, key,
               "unknown key (a selection holds kind, frame, axes, theta_mrad, electron_theta_mrad, "
               "positron_theta_mrad, phi_deg, electron_phi_deg, positron_phi_deg, energy_fraction, "
               "electron_energy_fraction, positron_energy_fraction, cone_mrad, acollinearity_mrad, "
               "acoplanarity_mrad, zmin, sprime_min, against, distributions, bins; angles in rad, mrad or deg)");
}

// Reads one VARIABLE = [bins, min, max] entry and either completes the matching distribution or
// adds a new one.
bool card_reader::bins(named_selection& s, const std::string& key, const toml::node& value) {
  const std::string item = key.substr(key.rfind('.') + 1);
  double unit = 0;
  // Here the side comes last, as in "theta_electron_mrad", which gives the variable
  // "theta_electron" and 1e-3.
  const std::string stem = stem_of(item, unit);
  lumi_variable v;
  if (!lumi_variable_of(stem, v)) return wrong(value, key, "unknown variable '" + stem + "'");
  const bool angle = v == lumi_variable::theta_electron || v == lumi_variable::theta_positron ||
                     v == lumi_variable::phi_electron || v == lumi_variable::phi_positron ||
                     v == lumi_variable::acollinearity || v == lumi_variable::acoplanarity;
  if (unit != 0 && !angle) return wrong(value, key, stem + " is not an angle: give its bins without a unit");
  // An angle without a unit has its bounds in rad. Other variables keep unit 0, which skips the
  // conversion below.
  if (unit == 0 && angle) unit = 1.0;
  const toml::array* a = value.as_array();
  if (a == nullptr || a->size() != 3) return wrong(value, key, "must be [bins, min, max]");
  int64_t n = 0;
  double low = 0, high = 0;
  // Stops at the first wrong item. The count must be a TOML integer, so 50.0 is refused, while the
  // bounds may be integers or floats.
  if (!whole((*a)[0], key, 1, most_bins, n) || !number((*a)[1], key, low) || !number((*a)[2], key, high))
    return false;
  if (unit != 0) {
    low = in_rad(low, unit);
    high = in_rad(high, unit);
  }
  if (!(low < high)) return wrong(value, key, "needs min < max");
  for (auto& d : s.distributions)
    if (d.variable == v) {
      // Reached when a variable is given in two units, such as theta_electron_rad and
      // theta_electron_mrad: the keys differ but the variable is the same.
      if (d.bins) return wrong(value, key, "gives the bins of " + stem + " twice");
      d.bins = binning{static_cast<int32_t>(n), low, high};
      return true;
    }
  // Bins alone ask for their distribution.
  s.distributions.push_back({v, binning{static_cast<int32_t>(n), low, high}});
  return true;
}

}  // namespace quorix::tools
