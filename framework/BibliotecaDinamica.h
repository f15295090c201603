#pragma once
// A library of the program folder, loaded by its Windows name ("QuorFide_Marka.dll" is
// QuorFide_Marka.so there) or by its file, unloaded by its owner; its entries resolved by name.

#include <QString>

class TBibliotecaDinamica {
public:
    TBibliotecaDinamica() = default;
    ~TBibliotecaDinamica() { Descarregar(); }
    TBibliotecaDinamica(const TBibliotecaDinamica&) = delete;
    TBibliotecaDinamica& operator=(const TBibliotecaDinamica&) = delete;

    // The file in the program folder of the library of that Windows name.
    static QString Arquivo(const QString& nomeDll);

    // Loads the library; with `usarCarregada`, a library the process already holds is taken as it
    // is and is not unloaded by this object. False when it cannot be loaded.
    bool Carregar(const QString& nomeDll, bool usarCarregada = false);
    bool CarregarArquivo(const QString& caminho, bool usarCarregada = false);
    // Takes the library of that file only when the process already holds it (never loads it).
    bool TomarCarregada(const QString& caminho);
    bool Carregada() const { return handle_ != nullptr; }
    // Whether this object loaded it (and so unloads it).
    bool Propria() const { return propria_; }
    // The library stays loaded for the rest of the process: objects it made may outlive this one.
    void Reter() { propria_ = false; }
    // The entry (a function or a datum), null when the library lacks it or is not loaded.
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
