#pragma once
// One visitor of a std::variant from a lambda for each of its kinds.

namespace ylcs {

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace ylcs
