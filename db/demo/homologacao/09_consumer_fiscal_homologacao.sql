-- Branch 1 tries NFC-e and S@T in homologation (scripts/run --nfe and --homologacao): its NFC-e
-- configuration of layout 4.00 in the test environment (the environment sealed with the branch's
-- customer number, 1) with SP's test CSC and addresses, answered by the SEFAZ stand-in, mailing its
-- XML to the customer through the loopback mail server (@porta_smtp, as the NF-e does); its S@T
-- configuration in the test environment (enciphered "1"), answered by the S@T service stand-in;
-- the neighbourhood of the demo customer 1002, whom an NFC-e names.
delete from parnfce where nfce_fg = 1;
insert into parnfce (nfce_fg, nfce_ambiente, nfce_versao, nfce_ident_token, nfce_token,
  nfce_servidor_email, nfce_porta_email, nfce_tipo_conexao_email) values
  (1, '53E9779F', 2, '000001', '0123456789ABCDEF0123456789ABCDEF', '127.0.0.1', @porta_smtp, 0);
delete from nfceparuf where nfc_uf = 'SP';
insert into nfceparuf (nfc_uf, nfc_ambiente, nfc_versao, nfc_url_qrcode, nfc_url_web) values
  ('SP', 1, 4.00, 'https://homologacao.nfce.fazenda.sp.gov.br/qrcode',
   'https://www.homologacao.nfce.fazenda.sp.gov.br/consulta');
insert ignore into caduf (uf_sigla, uf_codigo_ibge) values ('SP', 35);
insert ignore into cadpais (pais_codigo, pais_nome) values (1058, 'BRASIL');
insert ignore into cadbai (bai_codigo, bai_cidade, bai_nome) values (3, 3509502, 'BOTAFOGO');
delete from satpar where par_fg = 1;
insert into satpar (par_fg, par_ambiente) values (1, '1D23');
