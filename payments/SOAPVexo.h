#pragma once
// The typed messages of the maker's SOAP services (promotions, price list). Each message class
// lists its elements once, in wire order (`campos`), and the same list writes a request and reads
// an answer. Elements are unqualified unless a prefix is given (the WCF data contracts); an unset
// element is left out, a nillable one is sent as nil. Answers are read by local name.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <vector>

#include "framework/Currency.h"

namespace SOAPVexo {

enum class Marca {
    Opcional,  // written only when set
    Anulavel,  // written nil when unset
    Sempre,    // written even unset, with the type's empty value
};

// One element of an answer: local name, text, nil mark and children in order.
struct TNoXML {
    QString nome;
    QString texto;
    bool nil = false;
    std::vector<TNoXML> filhos;

    const TNoXML* filho(const QString& nomeLocal) const;
};

// The result element of a SOAP answer: the first child of the body's first element (the
// operation's response wrapper). A fault raises Exception with its text; so does a text that is
// not XML or has no result.
TNoXML Resultado_SOAP(const QString& resposta);

// Writes elements as text: `<prefixo:nome>value</prefixo:nome>`.
class TEscrita {
public:
    // `atributos` go on every element written (xmlns="" keeps the store service's parameters
    // unqualified inside its namespaced wrapper).
    explicit TEscrita(QString& destino, QString prefixo = QString(), QString atributos = QString())
        : out_(destino), prefixo_(std::move(prefixo)), atributos_(std::move(atributos)) {}

    void campo(const char* nome, const std::optional<QString>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<std::int32_t>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<std::int64_t>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<bool>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<QDateTime>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<Currency>& v, Marca m = Marca::Opcional);
    void campo(const char* nome, const std::optional<QByteArray>& v, Marca m = Marca::Opcional);
    template <class E>
    requires std::is_enum_v<E>
    void campo(const char* nome, const std::optional<E>& v, Marca m = Marca::Opcional) {
        if (!v) return vazio(nome, m);
        valor(nome, NomesEnum(E{}).value(static_cast<int>(*v)));
    }
    template <class T>
    void campo(const char* nome, const std::optional<T>& v, Marca m = Marca::Opcional) {
        if (!v) return vazio(nome, m);
        out_ += abre(nome);
        T::campos(*this, *v);
        out_ += fecha(nome);
    }
    // A repeated element: one per item, no wrapper.
    template <class T>
    void lista(const char* nome, const std::vector<T>& itens, Marca = Marca::Opcional) {
        for (const T& item : itens) campo(nome, std::optional<T>(item));
    }

    // An element of its own text (a top-level parameter of the store service carries xmlns="").
    void valor(const char* nome, const QString& texto, const QString& atributos = QString());
    QString abre(const char* nome, const QString& atributos = QString()) const;
    QString fecha(const char* nome) const;

private:
    void vazio(const char* nome, Marca m);
    QString& out_;
    QString prefixo_;
    QString atributos_;
};

// Reads the children of one element by local name.
class TLeitura {
public:
    explicit TLeitura(const TNoXML& no) : no_(no) {}

    void campo(const char* nome, std::optional<QString>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<std::int32_t>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<std::int64_t>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<bool>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<QDateTime>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<Currency>& v, Marca = Marca::Opcional);
    void campo(const char* nome, std::optional<QByteArray>& v, Marca = Marca::Opcional);
    template <class E>
    requires std::is_enum_v<E>
    void campo(const char* nome, std::optional<E>& v, Marca = Marca::Opcional) {
        v.reset();
        const TNoXML* n = texto(nome);
        if (!n) return;
        const int i = NomesEnum(E{}).indexOf(n->texto.trimmed());
        if (i < 0) invalido(nome, n->texto);
        v = static_cast<E>(i);
    }
    template <class T>
    void campo(const char* nome, std::optional<T>& v, Marca = Marca::Opcional) {
        v.reset();
        const TNoXML* n = no_.filho(QString::fromLatin1(nome));
        if (!n || n->nil) return;
        v.emplace();
        TLeitura filho(*n);
        T::campos(filho, *v);
    }
    template <class T>
    void lista(const char* nome, std::vector<T>& itens, Marca = Marca::Opcional) {
        itens.clear();
        for (const TNoXML& n : no_.filhos) {
            if (n.nome != QLatin1String(nome) || n.nil) continue;
            TNoXML envolto;
            envolto.filhos.push_back(n);
            std::optional<T> item;
            TLeitura(envolto).campo(nome, item);
            if (item) itens.push_back(std::move(*item));
        }
    }

private:
    // The element when present with a value (not nil).
    const TNoXML* texto(const char* nome) const;
    [[noreturn]] static void invalido(const char* nome, const QString& texto);
    const TNoXML& no_;
};

// The parameters of a call as unqualified elements inside the operation's namespaced wrapper, in
// the order given: `p("cnpjLoja", cnpj)("chave", chave)`.
class TParametros {
public:
    template <class T>
    TParametros& operator()(const char* nome, const T& valor) {
        TEscrita(texto_, QString(), QStringLiteral("xmlns=\"\"")).campo(nome, std::optional<T>(valor));
        return *this;
    }
    const QString& Texto() const { return texto_; }

private:
    QString texto_;
};

// The result element of an answer read into its class.
template <class R>
R Ler_Resultado(const QString& resposta) {
    const TNoXML no = Resultado_SOAP(resposta);
    R r;
    TLeitura leitura(no);
    R::campos(leitura, r);
    return r;
}

}  // namespace SOAPVexo
