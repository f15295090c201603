/*
 * Each reading's object is moved into the controller's list and a raw pointer to it is returned,
 * so it lives as long as the controller. A null result is passed through without being stored.
 */
#include "fiscal/ResponsavelTecnicoCTRL.h"

namespace {

template <class T>
const T* guardar(std::vector<std::unique_ptr<T>>& lista, std::unique_ptr<T> objeto) {
    if (!objeto) return nullptr;
    lista.push_back(std::move(objeto));
    return lista.back().get();
}

}  // namespace

const TResponsavelTecnico* TResponsavelTecnicoCTRL::Retrieve() {
    return guardar(lista_, dao_.Retrieve());
}

const TCSRT* TCSRTCTRL::Retrieve(const QString& uf) {
    return guardar(lista_, dao_.Retrieve(uf));
}
