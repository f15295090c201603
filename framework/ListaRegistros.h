#pragma once
// Record lists owned by a business object: created empty, freed with their entries, and re-created
// unless the caller only wants them freed (the Free_CreatePtr family).

#include <memory>
#include <vector>

template <typename T>
using ListaRegistros = std::unique_ptr<std::vector<T>>;

// Frees the list with its entries and, unless `somenteLiberar`, creates an empty one.
template <typename T>
void Free_CreateLista(ListaRegistros<T>& lista, bool somenteLiberar) {
    lista.reset();
    if (!somenteLiberar) lista = std::make_unique<std::vector<T>>();
}

// Number of entries; 0 without a list.
template <typename T>
int QtdeLista(const ListaRegistros<T>& lista) {
    return lista ? static_cast<int>(lista->size()) : 0;
}
