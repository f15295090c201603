/*
 * Builds and reads the separator-framed name=value text and wraps a few framework helpers under
 * PBM names. Add_ParametroPBM writes the text pair by pair. Explode_ParametrosPBM cuts it into
 * entries once, and Get_ValorParametroPBM then looks names up in that list. TClass_Info_Orizon is
 * reset by Limpar and then filled by Preencher from colon-separated entries.
 */
#include "payments/util_pbmconnect.h"

#include <stdexcept>

#include "framework/ConversaoEstrita.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL_Texto.h"

void Add_ParametroPBM(QString& texto, const QString& nome, const QString& valor, bool inicio) {
    if (inicio) texto = kSeparadorPBM;
    texto += nome + QLatin1Char('=') + valor + kSeparadorPBM;
}

void Explode_ParametrosPBM(const QString& texto, QStringList& lista) {
    lista.clear();
    QString resto = texto;
    for (;;) {
        // Each pass drops separator-length characters unconditionally, so the text must begin with
        // the separator. For example, "@@#@@a=1@@#@@b=2@@#@@" yields "a=1" and then "b=2", and the
        // final "@@#@@" leaves the text empty.
        resto.remove(0, kSeparadorPBM.size());
        if (resto.isEmpty()) return;
        const qsizetype fim = resto.indexOf(kSeparadorPBM);
        if (fim < 0) return;
        lista << resto.left(fim);
        // Only the entry is removed and its closing separator is kept, so the removal at the top
        // of the next pass drops it.
        resto.remove(0, fim);
    }
}

QString Get_ValorParametroPBM(const QString& nome, const QStringList& lista, const QString& padrao) {
    const QString procurado = nome + QLatin1Char('=');
    for (const QString& entrada : lista) {
        const qsizetype i = entrada.indexOf(procurado);
        if (i >= 0) return entrada.mid(i + procurado.size());
    }
    // Only the default is cut to 255 characters; a value that is found is returned whole.
    return padrao.left(255);
}

void Explode_String_PBM(const QString& texto, const QString& separador, QStringList& lista, QString& status) {
    // The status keeps this failure text unless the split finishes.
    status = QStringLiteral("--erro default");
    lista.clear();
    try {
        // An empty separator would be found at position 0 forever and the loop would never end.
        // The exception is caught below and gives "<Explode_String> : separador vazio".
        if (separador.isEmpty()) throw std::invalid_argument("separador vazio");
        QString resto = texto;
        // Adjacent separators give empty entries: "a;;b" split at ";" gives "a", "", "b". Empty
        // text gives one empty entry.
        for (qsizetype i = resto.indexOf(separador); i >= 0; i = resto.indexOf(separador)) {
            lista << resto.left(i);
            resto.remove(0, i + separador.size());
        }
        lista << resto;
        if (!lista.isEmpty()) status.clear();
    } catch (const std::exception& e) {
        status = (QStringLiteral("<Explode_String> : ") + QString::fromUtf8(e.what())).left(255);
    }
}

bool Localiza_NaLista_PBM(const QStringList& lista, const QString& procurado, int& indice, int inicio,
                          int tamanho) {
    indice = -1;
    return Localiza_NaLista(lista, procurado, indice, inicio, tamanho);
}

QString Somente_Numeros_PBM(const QString& texto) {
    return Apenas_Numeros(texto);
}

QString Alinha_Str_PBM(const QString& texto, int largura, bool padDireita) {
    return largura <= 0 ? QString() : Alinha_Str(texto, largura, padDireita);
}

QString BoolToString_PBM(bool valor) {
    return BoolToString(valor);
}

// Preencher never sets IsVendaOrizon or Reservado, and it leaves unnamed fields as they were, so
// call this before refilling a record.
void TClass_Info_Orizon::Limpar() {
    CodigoAutorizacao.clear();
    Matricula.clear();
    CodigoVenda.clear();
    Reservado.clear();
    Plano = 0;
    DtNascimento = QDateTime();
    DescontoEmFolha = false;
    ReceitaObrigatoria = false;
    IsVendaOrizon = false;
}

void TClass_Info_Orizon::Preencher(const QStringList& entradas) {
    for (const QString& entrada : entradas) {
        // A value is split at the first colon only, so "CODIGOVENDA: 12:34" gives "12:34". An
        // entry without a colon becomes a key with an empty value. Keys match case-sensitively,
        // and the flags are true only for the exact text "TRUE".
        const qsizetype doisPontos = entrada.indexOf(QLatin1Char(':'));
        const QString chave = (doisPontos < 0 ? entrada : entrada.left(doisPontos)).trimmed();
        const QString valor = doisPontos < 0 ? QString() : entrada.mid(doisPontos + 1).trimmed();
        if (chave == QLatin1String("CODIGOAUTORIZACAO"))
            CodigoAutorizacao = valor.left(255);
        else if (chave == QLatin1String("MATRICULA"))
            Matricula = valor.left(255);
        else if (chave == QLatin1String("PLANO"))
            Plano = LeituraCampos::InteiroOuPadrao(valor, 0);
        else if (chave == QLatin1String("DTNASCIMENTO"))
            DtNascimento = QDateTime(Converte_DataOuZero(valor), QTime(0, 0));
        else if (chave == QLatin1String("DESCONTOEMFOLHA"))
            DescontoEmFolha = valor == QLatin1String("TRUE");
        else if (chave == QLatin1String("RECEITAOBRIGATORIA"))
            ReceitaObrigatoria = valor == QLatin1String("TRUE");
        else if (chave == QLatin1String("CODIGOVENDA"))
            CodigoVenda = valor.left(255);
    }
}
