#pragma once
// The text in which the module talks to the benefit-programme libraries: name=value pairs framed
// by "@@#@@", with its writer, splitter and reader; a plain splitter by any separator; and the data
// of one Orizon transaction as a sale stored it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

inline const QString kSeparadorPBM = QStringLiteral("@@#@@");

// Appends name=value and the separator; with `inicio` the text first becomes the separator alone.
void Add_ParametroPBM(QString& texto, const QString& nome, const QString& valor, bool inicio);
// The pairs of a text that begins and ends with the separator; a last piece without its closing
// separator is dropped.
void Explode_ParametrosPBM(const QString& texto, QStringList& lista);
// The value of the first entry holding "nome=" anywhere (a name that ends another matches it too).
QString Get_ValorParametroPBM(const QString& nome, const QStringList& lista, const QString& padrao);
// Splits at each separator; the remainder is always the last entry. Status "" or the failure.
void Explode_String_PBM(const QString& texto, const QString& separador, QStringList& lista, QString& status);
// The first entry equal to `procurado` (only its part from `inicio`, 1-based, of `tamanho`
// characters when both are 1 or more); `indice` its 0-based position, -1 when none matches.
bool Localiza_NaLista_PBM(const QStringList& lista, const QString& procurado, int& indice, int inicio,
                          int tamanho);
// The digits "0" to "9" of the text, in order.
QString Somente_Numeros_PBM(const QString& texto);
// Padded to `largura` with "0" on the left (or blanks on the right with `padDireita`), then cut to
// it; a width of 0 or less gives the empty text.
QString Alinha_Str_PBM(const QString& texto, int largura, bool padDireita);
// "1" or "0".
QString BoolToString_PBM(bool valor);

class TClass_Info_Orizon {
public:
    TClass_Info_Orizon() { Limpar(); }
    void Limpar();
    // The fields of the "##"-separated "KEY:value" entries of a sale's Orizon text; other keys are
    // ignored.
    void Preencher(const QStringList& entradas);

    QString CodigoAutorizacao;
    QString Matricula;
    std::int32_t Plano = 0;
    QDateTime DtNascimento;
    bool DescontoEmFolha = false;
    bool ReceitaObrigatoria = false;
    bool IsVendaOrizon = false;  // TransacaoEncontrada: the sale has an Orizon text
    QString Reservado;
    QString CodigoVenda;
};
