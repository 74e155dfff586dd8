/*
 * Builds a list whose object is of the derived type, which ScrollView::Create cannot do, and takes
 * binding, subscription and moves from the base. The steps keep the base's order: bind, subscribe,
 * first callback.
 */
#include "ui/scroll/SongScrollList.h"

std::shared_ptr<SongScrollList> SongScrollList::Create(engine::Node* trans, float itemPadding, int initCount, int totalCount,
                                                       ScrollType scrollType, MoveCallBack callBack) {
  std::shared_ptr<SongScrollList> list(new SongScrollList());
  if (!list->Bind(trans, itemPadding, initCount, totalCount, scrollType, std::move(callBack))) return nullptr;
  Subscribe(list);
  if (list->moveCallBack) list->moveCallBack(list->contentTrans.Get(), 0);
  return list;
}
