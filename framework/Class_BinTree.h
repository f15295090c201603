#pragma once
// An in-memory table of fixed-width text records with named fields, kept in the order of a key made
// of its key fields: business classes use it as a small result set (define the fields, insert rows,
// look them up by key, change their data part, list them in key order).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

// One row of the listing: the key text and the data text.
struct TRegistroTree_Items {
    QString Chave;
    QString Dados;
};

class TClass_BinTree {
public:
    // Field kinds; any other kind given is stored as a text key.
    enum : int { CHAVE_TEXTO = 0, CHAVE_NUMERO = 1, DADO_TEXTO = 2, DADO_NUMERO = 3 };

    TClass_BinTree() = default;
    TClass_BinTree(const TClass_BinTree&) = delete;
    TClass_BinTree& operator=(const TClass_BinTree&) = delete;

    // Fields: key fields first, then data fields (offsets follow definition order).
    void Add_Campo(const QString& nome, int tamanho, int tipo);
    void Limpa_Campos();
    void Get_Campo(int indice, QString& nome, int& tamanho, int& offset, int& tipo) const;
    static int Get_TipoCampo(int tipo);
    // Index of the field with that name (trimmed, any case); -1 when none.
    int Get_IndiceCampo(const QString& nome) const;
    int Get_QtdeCampos() const { return static_cast<int>(campos_.size()); }
    // The stored definition: width (4 digits), name (16 characters), kind (2 digits), offset (4 digits).
    QString Get_DefinicaoCampo(int indice) const;

    // Current values, from which rows are built.
    void Params(const QVariantList& valores);
    void ParamsByName(const QString& nome, const QVariant& valor);

    void Inserir(QString& status);
    // Replaces the data of the first row with the current values' key; false when there is none.
    bool Alterar();
    bool Alterar_Params(const QVariantList& valores);
    // The first row with exactly that key text; both texts empty when none.
    TRegistroTree_Items Localizar(const QString& chave) const;
    // The same for the key built from the leading key values given.
    TRegistroTree_Items Localizar_Params(const QVariantList& valores) const;

    // Rebuilds the listing in key order (equal keys in insertion order).
    void Listar();
    int Count() const { return static_cast<int>(listagem_.size()); }
    // Row n (from 0) of the listing, which becomes the current row.
    const TRegistroTree_Items& Get_Item(int indice);
    const TRegistroTree_Items* Get_ItemAtual() const { return atual_; }

    // When set, Listar also writes one line per row: key text + "@" + data text.
    void Set_ListarLinhas(bool listar) { listarLinhas_ = listar; }
    bool Get_ListarLinhas() const { return listarLinhas_; }
    const QStringList& Get_LinhasListagem() const { return linhas_; }

    QString Get_ValorCampo(int indice, const QString& chave, const QString& dados) const;
    QString Get_ValorCampo_ByIndice(int indice, const TRegistroTree_Items& registro) const;
    QString Get_ValorCampo_ByReg(const QString& nome, const TRegistroTree_Items& registro) const;

    // A value padded and cut to the width: text kinds with blanks on the right, number kinds with
    // zeros on the left; the first width characters are kept.
    static QString Pad_BinTree(const QString& valor, int tamanho, int tipo);

private:
    struct Campo {
        QString nome;  // as stored: at most 16 characters
        int tamanho;
        int tipo;
        int offset;
    };
    struct Linha {
        QString chave;
        QString dados;
    };

    const Campo& campo(int indice) const;
    static bool ehChave(int tipo) { return tipo == CHAVE_TEXTO || tipo == CHAVE_NUMERO; }
    void conferirValores(const QVariantList& valores) const;
    void conferirNomes() const;
    QString montarChave() const;
    QString montarDados() const;

    std::vector<Campo> campos_;
    QStringList valores_;
    // Fields set by name since the last insert or change.
    std::vector<bool> setadosPorNome_;
    int qtdeSetadosPorNome_ = 0;
    // Rows by the Windows-1252 bytes of their key: byte-wise order, and a multimap keeps equal keys in
    // insertion order while staying logarithmic for sorted input.
    std::multimap<QByteArray, Linha> linhasPorChave_;
    std::vector<TRegistroTree_Items> listagem_;
    const TRegistroTree_Items* atual_ = nullptr;
    bool listarLinhas_ = false;
    QStringList linhas_;
};
