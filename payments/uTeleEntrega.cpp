/*
 * Checks a home-delivery record without any window. Valida_Regras applies the rules in a fixed
 * order and returns the first failure, with its message and the name of the control to focus,
 * using FilialNaLista for the delivery branch. The other functions each answer one question about
 * the page's edits: whether an hour text is empty or valid, what Enter on the postal code does,
 * and which typed characters an edit accepts.
 */
#include "payments/uTeleEntrega.h"

#include <QStringList>
#include <QTime>

#include "framework/UtilDLL_Texto.h"

namespace TeleEntrega {

namespace {

Falha falha(const QString& status, const char* campo) {
    return {status, QString::fromLatin1(campo)};
}

QString filialInexistente(const QString& texto) {
    return QStringLiteral("A filial informada como Centralizadora de Tele-Entrega (") + QLatin1Char('"') +
           texto + QLatin1Char('"') + QStringLiteral(") não existe cadastrada") +
           QStringLiteral(" no sistema. Por favor, informe uma filial válida");
}

}  // namespace

Falha Valida_Regras(const TReg_DadosTeleEntrega& r, const Contexto& c) {
    // A number shorter than 8 characters fails the same way as an empty one.
    if (r.Telefone.isEmpty() || r.Telefone.size() < 8)
        return falha(
            QStringLiteral("Para vendas do tipo Tele-Entrega é necessário informar o campo telefone."),
            "ovtTelefone");
    if (r.Endereco.isEmpty() || r.Numero.isEmpty())
        return falha(
            QStringLiteral(
                "Para vendas do tipo Tele-Entrega é necessário informar os campos de logradouro e Nr."),
            "ovtEndereco");
    // A city code must equal the one last found; the next rules then need both codes or neither.
    if (r.CodCidade > 0 && r.CodCidade != c.cidadeLida)
        return falha(QStringLiteral("Cidade atual difere da informada anteriormente"), "ovtCidade");
    if (r.CodBairro > 0 && r.CodCidade <= 0)
        return falha(QStringLiteral("Falta informar o código da cidade"), "ovtCidade");
    // Both the neighbourhood and its city must match the last lookup: neighbourhood 12 of city 40
    // fails if that lookup found neighbourhood 12 of city 41.
    if (r.CodBairro > 0 && (c.bairroLido != r.CodBairro || c.cidadeDoBairroLido != r.CodCidade))
        return falha(QStringLiteral("Bairro atual difere do informado anteriormente"), "ovtBairro");
    if (r.CodCidade > 0 && r.CodBairro <= 0)
        return falha(QStringLiteral("Falta informar o código do bairro"), "ovtBairro");
    // A calendar comparison: a delivery for today is accepted whatever the hour.
    if (!r.DataNegociada.isValid() || r.DataNegociada < c.dataServidor)
        return falha(QStringLiteral("Data negociada com o cliente não deve ser inferior a data atual."),
                     "ovtDataNegociada");
    // A branch of 0 or below skips the check.
    if (r.FilialEntrega > 0 && !FilialNaLista(r.FilialEntrega, c.listaFiliais))
        return falha(filialInexistente(c.textoFilial), "ovtFilialTE");
    // An empty status and field mean every rule passed.
    return {};
}

bool FilialNaLista(std::int32_t filial, const QString& lista) {
    // Each line's code is its first three characters, trimmed, so "012 Centro" gives 12; lines
    // that don't parse are skipped.
    for (QString linha : lista.split(QLatin1Char('\n'))) {
        linha.remove(QLatin1Char('\r'));
        bool ok = false;
        const int codigo = linha.left(3).trimmed().toInt(&ok);
        if (ok && codigo == filial) return true;
    }
    return false;
}

bool HoraVazia(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char('_'));
    // With the mask's underscores removed, "__:__" leaves ":", which counts as empty.
    return t.trimmed() == QLatin1String(":") || t.trimmed().isEmpty();
}

bool HoraValida(const QString& texto) {
    const QString t = texto.trimmed();
    const qsizetype doisPontos = t.indexOf(QLatin1Char(':'));
    if (doisPontos < 0) return false;
    bool ok = false;
    int horas = t.left(doisPontos).trimmed().toInt(&ok);
    // An unparsable part is forced out of range so that it fails the bound check.
    if (!ok) horas = 25;
    // Minutes are the two characters after the colon: "08:30" gives 8 and 30, while "24:00" passes
    // the bounds but QTime rejects hour 24.
    int minutos = t.mid(doisPontos + 1, 2).toInt(&ok);
    if (!ok) minutos = 61;
    if (horas > 24 || minutos > 60) return false;
    return QTime::isValid(horas, minutos, 0);
}

PassoCEP Passo_CEP(const QString& texto, const QString& ultimoConsultado, bool enderecoPreenchido) {
    // Blank text is tested first, so a blank is never reported as invalid.
    if (texto.trimmed().isEmpty()) return PassoCEP::Vazio;
    // Only the digits are counted, so "90000-000" passes with 8.
    if (Apenas_Numeros(texto).size() != 8) return PassoCEP::Invalido;
    // The text is compared as typed, mask included.
    if (texto == ultimoConsultado && enderecoPreenchido) return PassoCEP::Repetido;
    return PassoCEP::Consultar;
}

bool TeclaAceita(Filtro filtro, const QString& texto, QChar c) {
    // Digits and backspace pass under every filter.
    if (c.isDigit() || c == QChar(u'\b')) return true;
    switch (filtro) {
        case Filtro::Livre:
            return true;
        case Filtro::SoDigitos:
            return false;
        case Filtro::Telefone:
            // Each of "(", ")" and "-" is accepted only while the text lacks it, so a second ")"
            // is refused.
            return !texto.contains(c) && (c == u'(' || c == u')' || c == u'-');
    }
    return true;
}

}  // namespace TeleEntrega
