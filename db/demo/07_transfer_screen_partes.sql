-- Branch 1 as its own supplier: the destination of its losses notes.
insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj, cdf_inscricao, cdf_endereco, cdf_endereco_num, cdf_cidade,
                    cdf_situacao) values
  (1, 'DROGARIA EXEMPLO MATRIZ', '11.222.333/0001-81', '110042490114', 'RUA DAS FLORES', '100', 3550308, 0);
