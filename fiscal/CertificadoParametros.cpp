/*
 * Reads the certificate kept in the NF-e or NFC-e parameters from the current row of a select and
 * converts it into a TReg_Certificado. It uses a column table whose names are completed by the
 * caller's prefix.
 */
#include "fiscal/CertificadoParametros.h"

#include <QDate>
#include <cstdint>

#include "fiscal/SegredosFiscais.h"
#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"

namespace {

// The columns as stored: the dates as dates, the password enciphered.
struct CertificadoGuardado {
    std::uint8_t tipo = 0;
    QString numeroSerie, senha;
    QDate emissao, validade;
};

using CG = CertificadoGuardado;
using Forma = MapaLinha::Forma;
// A type column that is not a number reads as 0. All five columns are read strictly under the
// prefix given at read time.
const MapaLinha::Tabela<CG> kCertificadoGuardado{
    "parnfe",
    {{"_tipo_certificado", "", Forma::Inteiro, &CG::tipo, MapaLinha::SeNaoNumero{0}},
     {"_nserie_certificado", "", Forma::Texto255, &CG::numeroSerie},
     {"_senha_certificado", "", Forma::Texto255, &CG::senha},
     {"_emissao_certificado", "", Forma::Data, &CG::emissao},
     {"_validade_certificado", "", Forma::Data, &CG::validade}}};

}  // namespace

void Ler_CertificadoParametros(int canal, const QString& prefixo, TReg_Certificado& r) {
    CG g;
    MapaLinha::le(canal, kCertificadoGuardado, g, MapaLinha::Leitura::Estrita, prefixo);
    r.Tipo = g.tipo;
    r.NumeroSerie = g.numeroSerie;
    // The column's full name, prefix included, is passed to Decifra_Segredo along with the seed.
    r.Senha = Decifra_Segredo(g.senha, kSementeSenha, prefixo + QStringLiteral("_senha_certificado"));
    // Dates become day counts, so a null date gives 0.
    r.DataEmissao = DateUtil::diasDeData(g.emissao);
    r.DataValidade = DateUtil::diasDeData(g.validade);
}
