#pragma once
// A partner library of the program folder, loaded by its Windows name ("QuorFide_Marka.dll" is
// QuorFide_Marka.so there) and unloaded by its owner; its entries resolved by name.

#include <QString>

class TBibliotecaParceiro {
public:
    TBibliotecaParceiro() = default;
    ~TBibliotecaParceiro() { Descarregar(); }
    TBibliotecaParceiro(const TBibliotecaParceiro&) = delete;
    TBibliotecaParceiro& operator=(const TBibliotecaParceiro&) = delete;

    // Loads the library; with `usarCarregada`, a library the process already holds is taken as it
    // is and is not unloaded by this object. False when it cannot be loaded.
    bool Carregar(const QString& nomeDll, bool usarCarregada);
    bool Carregada() const { return handle_ != nullptr; }
    // Whether this object loaded it (and so unloads it).
    bool Propria() const { return propria_; }
    // The entry, null when the library lacks it or is not loaded.
    template <typename F>
    F Entrada(const char* nome) const {
        return reinterpret_cast<F>(Simbolo(nome));
    }
    void Descarregar();

private:
    void* Simbolo(const char* nome) const;
    void* handle_ = nullptr;
    bool propria_ = false;
};
